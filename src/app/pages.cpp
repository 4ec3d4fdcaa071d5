/*
 * Maps each page key to its bundled file name and reads the PAGES section. Its four keys default
 * to empty text, which means the bundled page.
 */
#include "app/pages.h"

#include "app/profile_file.h"

namespace fenwright::app {

std::string_view bundledPageFile(PageKey key) {
    switch (key) {
    case PageKey::help:
        return "help.html";
    case PageKey::sidePanel:
        return "side.html";
    case PageKey::failureHelp:
        return "failure.html";
    case PageKey::uploadTutorial:
        return "upload.html";
    }
    // Reached only for a value outside the enum's named cases, and gives empty text.
    return {};
}

Pages loadPages(const ProfileFile& file) {
    Pages pages;
    pages.help = file.readString(kPagesSection, "help", "");
    pages.sidePanel = file.readString(kPagesSection, "sidePanel", "");
    pages.failureHelp = file.readString(kPagesSection, "failureHelp", "");
    pages.uploadTutorial = file.readString(kPagesSection, "uploadTutorial", "");
    return pages;
}

} // namespace fenwright::app
