#pragma once

#include <string>
#include <string_view>

namespace fenwright::app {

class ProfileFile;

// The pages the program shows in its browsers. Empty means the page bundled with the program.
struct Pages {
    std::string help;
    std::string sidePanel;
    std::string failureHelp;
    std::string uploadTutorial;
};

enum class PageKey { help, sidePanel, failureHelp, uploadTutorial };

inline constexpr std::string_view kPagesSection = "PAGES";

// The file name of the bundled page: "help.html", "side.html", "failure.html" or "upload.html".
std::string_view bundledPageFile(PageKey key);

// Section "PAGES": keys help, sidePanel, failureHelp, uploadTutorial; missing keys mean the bundled page.
Pages loadPages(const ProfileFile& file);

} // namespace fenwright::app
