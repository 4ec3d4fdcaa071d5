#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Netscape cookie files (the format of browsers' cookie exports and of curl): one cookie a line, seven fields
// separated by TABs: domain, include-subdomains flag, path, secure flag, expiry, name, value.
namespace fenwright::web {

// A file larger than this is refused before it is read.
inline constexpr std::uintmax_t kMaxCookieFileBytes = std::uintmax_t{16} << 20;
// A file with more cookies than this is refused: no login needs a fraction of it.
inline constexpr std::size_t kMaxCookieFileCookies = 20000;
// A site (the last two labels of a domain) keeps at most this many cookies of a file, as browsers keep; the rest
// are skipped. It also bounds the time the jar takes to store them.
inline constexpr int kMaxCookiesPerSite = 180;
// A longer line is skipped: curl does not read it either.
inline constexpr std::size_t kMaxCookieLineBytes = 4096;

struct FileCookie {
    std::string domain; // ".example.com" when subdomains are included, else the one host "example.com"
    std::string path;
    bool secure = false;
    bool httpOnly = false;
    std::int64_t expiry = 0;
    std::string name;
    std::string value;
};

// Why a line that is neither blank nor a comment gave no cookie.
enum class SkippedLine {
    NotSevenFields, // not six or seven TAB-separated fields
    BadDomain,      // the domain is no host name
    WholeTopLevel,  // it would reach a whole top-level domain ("com" with subdomains)
    BadFlag,        // a flag that is neither TRUE nor FALSE (in any case)
    BadExpiry,      // an expiry that is no number
    BadName,        // no name, or a name or value a cookie cannot carry
    TooLong,        // longer than kMaxCookieLineBytes
    TooManyForSite, // past kMaxCookiesPerSite for its site
};

// The cookies of a file's text and the lines that gave none, counted by why. Comment and blank lines are neither.
struct CookieFileText {
    std::vector<FileCookie> cookies;
    std::vector<std::pair<SkippedLine, int>> skipped; // only reasons that occurred, in the order of SkippedLine
    int skippedLines() const;
};

// Reads the flags in any case and an expiry with a decimal fraction (its whole seconds), as curl does.
CookieFileText readCookieFileText(std::string_view text);
// The cookies alone.
std::vector<FileCookie> cookiesOfFileText(std::string_view text);
// "3 lines skipped: 2 not seven TAB-separated fields, 1 no host name"; empty when none was skipped.
std::string describeSkippedLines(const CookieFileText& read);

enum class CookieFileStatus {
    Loaded,         // its cookies are in the jar (there may be none)
    Unreadable,     // missing, not a regular file, or a read error
    TooLarge,       // more than kMaxCookieFileBytes
    TooManyCookies, // more than kMaxCookieFileCookies; none was stored
};

struct CookieFileLoad {
    CookieFileStatus status = CookieFileStatus::Unreadable;
    int stored = 0;
    CookieFileText read; // its cookies and skipped lines (empty unless Loaded or TooManyCookies)
};

// Reads the file and stores its cookies in the cookie jar, each only for the hosts its domain names. A file is the
// seller's login, so every cookie of it is stored as secure: it never goes over plain http.
[[nodiscard]] CookieFileLoad loadCookieFile(const std::filesystem::path& path);

} // namespace fenwright::web
