/*
 * Turns Netscape cookie file text into FileCookie values, counting each line that gives none by
 * its reason, and loads a file's cookies into the process cookie jar. readCookieFileText cuts the
 * text at newlines, hands each line to cookieOfLine, then caps the cookies kept per site.
 * loadCookieFile reads at most one byte past the size bound, refuses a file that is too large or
 * holds too many cookies, and stores the rest in one batch, each marked secure.
 * describeSkippedLines builds one sentence from the per-reason counts.
 */
#include "web/cookie_file.h"

#include "text/gbk_text.h"
#include "web/cookie_jar.h"
#include "web/cookie_jar_list.h"

#include <array>
#include <fstream>
#include <optional>
#include <unordered_map>
#include <variant>

namespace fenwright::web {
namespace {

// A line with this prefix is a cookie, not a comment; curl writes HttpOnly cookies this way.
constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

// Accepts only ASCII letters, digits, '-' and '.', with no empty label: "a..b", ".a" and "a." all
// fail.
bool isHostName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.back() == '.' || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) {
            return false;
        }
    }
    return true;
}

// TRUE or FALSE in any case, as curl reads them.
std::optional<bool> flagOf(std::string_view text) {
    const std::string lowered = text::asciiLower(text);
    if (lowered == "true") {
        return true;
    }
    if (lowered == "false") {
        return false;
    }
    return std::nullopt;
}

// False for empty text, which is what rejects an empty fraction or an empty integer part.
bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whole seconds: a decimal fraction is dropped, as curl does; nullopt for anything but a number.
std::optional<std::int64_t> expiryOf(std::string_view text) {
    const bool negative = text.starts_with('-');
    std::string_view digits = negative ? text.substr(1) : text;
    if (const std::size_t dot = digits.find('.'); dot != std::string_view::npos) {
        // A dot needs digits on both sides: "12.5" gives 12, while "12." and ".5" give nullopt.
        if (!allDigits(digits.substr(dot + 1))) {
            return std::nullopt;
        }
        digits = digits.substr(0, dot);
    }
    // Eighteen digits stay below the int64 maximum (about 9.2e18), so stoll below cannot throw
    // out_of_range.
    constexpr std::size_t kLongestSeconds = 18; // beyond any date, and within an int64
    if (!allDigits(digits) || digits.size() > kLongestSeconds) {
        return std::nullopt;
    }
    const std::int64_t value = std::stoll(std::string(digits));
    // "-" alone fails above because its digits are empty; "-0" gives 0, a session cookie.
    return negative ? -value : value;
}

using LineOutcome = std::variant<FileCookie, SkippedLine, std::monostate>; // monostate: a comment or blank line

LineOutcome cookieOfLine(std::string_view line) {
    FileCookie cookie;
    // The prefix is checked before "#", so an HttpOnly line is never taken for a comment.
    if (line.starts_with(kHttpOnlyPrefix)) {
        cookie.httpOnly = true;
        line.remove_prefix(kHttpOnlyPrefix.size());
    } else if (line.starts_with("#") || text::trimBlanks(line).empty()) {
        return std::monostate{};
    }
    // Measured after the HttpOnly prefix is removed.
    if (line.size() > kMaxCookieLineBytes) {
        return SkippedLine::TooLong;
    }
    const std::vector<std::string> fields = text::splitText(line, "\t");
    // Six fields are accepted as a cookie with an empty value, as curl lists one.
    if (fields.size() < 6 || fields.size() > 7) {
        return SkippedLine::NotSevenFields;
    }
    std::string_view host = fields[0];
    // Leading dots are dropped: whether subdomains match comes from the flag alone, so
    // ".example.com" with FALSE names only the host "example.com".
    while (!host.empty() && host.front() == '.') {
        host.remove_prefix(1);
    }
    // All three fields are parsed first, but the checks below run in a fixed order, which picks
    // the reason a line with several faults is counted under.
    const std::optional<bool> subdomains = flagOf(fields[1]);
    const std::optional<bool> secure = flagOf(fields[3]);
    const std::optional<std::int64_t> expiry = expiryOf(fields[4]);
    if (!isHostName(host)) {
        return SkippedLine::BadDomain;
    }
    if (!subdomains || !secure) {
        return SkippedLine::BadFlag;
    }
    // "com" with TRUE is refused, while a single-label host such as "localhost" with FALSE is
    // allowed.
    if (*subdomains && host.find('.') == std::string_view::npos) {
        return SkippedLine::WholeTopLevel;
    }
    if (!expiry) {
        return SkippedLine::BadExpiry;
    }
    // ".Example.COM" with TRUE becomes ".example.com"; with FALSE, "example.com".
    cookie.domain = (*subdomains ? "." : "") + text::asciiLower(host);
    cookie.path = fields[2].empty() ? "/" : fields[2];
    cookie.secure = *secure;
    cookie.expiry = *expiry;
    cookie.name = fields[5];
    cookie.value = fields.size() == 7 ? fields[6] : std::string();
    // Reuses the jar's own line check: it gives empty text for an empty name, an "=" in the name,
    // or a TAB, CR, LF or ";" in any field. The HttpOnly, secure and expiry arguments do not
    // affect that check.
    if (netscapeCookieLine(cookie.name, cookie.value, cookie.domain, cookie.path, false, false, 0).empty()) {
        return SkippedLine::BadName;
    }
    return cookie;
}

// The last two labels of a cookie's domain: the jar keeps one site's cookies together.
std::string siteOf(std::string_view domain) {
    // ".shop.example.com" gives "example.com"; a domain with no dot, such as "localhost", is
    // returned whole.
    const std::size_t last = domain.rfind('.');
    const std::size_t before =
        last == std::string_view::npos || last == 0 ? std::string_view::npos : domain.rfind('.', last - 1);
    return std::string(before == std::string_view::npos ? domain : domain.substr(before + 1));
}

// Kept in the order of SkippedLine: both the counts and these texts are indexed by the enum's
// value.
constexpr std::array<std::pair<SkippedLine, std::string_view>, 8> kSkippedTexts = {{
    {SkippedLine::NotSevenFields, "not six or seven TAB-separated fields"},
    {SkippedLine::BadDomain, "no host name as domain"},
    {SkippedLine::WholeTopLevel, "a whole top-level domain"},
    {SkippedLine::BadFlag, "a flag not TRUE or FALSE"},
    {SkippedLine::BadExpiry, "an expiry that is no number"},
    {SkippedLine::BadName, "no name, or a name or value a cookie cannot carry"},
    {SkippedLine::TooLong, "longer than 4096 bytes"},
    {SkippedLine::TooManyForSite, "more than 180 for one site"},
}};

// The file's bytes, at most one past the bound; nullopt when it cannot be read.
std::optional<std::string> boundedFileText(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload reports a missing or unreachable path as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return std::nullopt;
    }
    // One byte more than the bound is enough to tell an oversized file apart without reading all
    // of it.
    std::string text(static_cast<std::size_t>(kMaxCookieFileBytes) + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end early sets only eof and fail, so only a real read error ends here.
    if (file.bad()) {
        return std::nullopt;
    }
    // Trims the buffer to the bytes actually read.
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

} // namespace

int CookieFileText::skippedLines() const {
    int count = 0;
    for (const auto& [reason, lines] : skipped) {
        count += lines;
    }
    return count;
}

// The counters live only for this call, so every text is capped and counted on its own.
CookieFileText readCookieFileText(std::string_view text) {
    CookieFileText read;
    std::array<int, kSkippedTexts.size()> counts{};
    std::unordered_map<std::string, int> perSite;
    std::size_t start = 0;
    // A last line without a '\n' is still read, and a text ending in '\n' yields no extra empty
    // line.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        LineOutcome outcome = cookieOfLine(line);
        if (auto* cookie = std::get_if<FileCookie>(&outcome);
            cookie && ++perSite[siteOf(cookie->domain)] > kMaxCookiesPerSite) {
            outcome = SkippedLine::TooManyForSite;
        }
        if (auto* cookie = std::get_if<FileCookie>(&outcome)) {
            read.cookies.push_back(std::move(*cookie));
        } else if (const auto* reason = std::get_if<SkippedLine>(&outcome)) {
            // Comment and blank lines (monostate) are counted nowhere.
            ++counts[static_cast<std::size_t>(*reason)];
        }
        start = end + 1;
    }
    // Only reasons that occurred are listed, in enum order.
    for (std::size_t index = 0; index < counts.size(); ++index) {
        if (counts[index] != 0) {
            read.skipped.emplace_back(static_cast<SkippedLine>(index), counts[index]);
        }
    }
    return read;
}

std::vector<FileCookie> cookiesOfFileText(std::string_view text) {
    return readCookieFileText(text).cookies;
}

// With two lines of too few fields and one with a bad domain: "3 lines skipped: 2 not six or seven
// TAB-separated fields, 1 no host name as domain".
std::string describeSkippedLines(const CookieFileText& read) {
    const int total = read.skippedLines();
    if (total == 0) {
        return {};
    }
    std::string text = std::to_string(total) + (total == 1 ? " line" : " lines") + " skipped: ";
    for (std::size_t index = 0; index < read.skipped.size(); ++index) {
        const auto& [reason, lines] = read.skipped[index];
        text += (index == 0 ? "" : ", ") + std::to_string(lines) + " " +
                std::string(kSkippedTexts[static_cast<std::size_t>(reason)].second);
    }
    return text;
}

// The status starts as Unreadable, which is what a file that cannot be read returns.
CookieFileLoad loadCookieFile(const std::filesystem::path& path) {
    CookieFileLoad load;
    const std::optional<std::string> text = boundedFileText(path);
    if (!text) {
        return load;
    }
    // A file over the bound is refused before parsing, so its read stays empty.
    if (text->size() > kMaxCookieFileBytes) {
        load.status = CookieFileStatus::TooLarge;
        return load;
    }
    load.read = readCookieFileText(*text);
    // Here the parsed cookies and skipped lines are kept for the caller, but nothing reaches the
    // jar.
    if (load.read.cookies.size() > kMaxCookieFileCookies) {
        load.status = CookieFileStatus::TooManyCookies;
        return load;
    }
    std::vector<std::string> lines;
    lines.reserve(load.read.cookies.size());
    for (const FileCookie& cookie : load.read.cookies) {
        // the seller's login: never sent over plain http, whatever the file says
        lines.push_back(netscapeCookieLine(cookie.name, cookie.value, cookie.domain, cookie.path, cookie.httpOnly, true,
                                           cookie.expiry));
    }
    // One batch, so storing takes time linear in the number of cookies.
    CookieJar::instance().addNetscapeLines(lines);
    load.status = CookieFileStatus::Loaded;
    load.stored = static_cast<int>(lines.size());
    return load;
}

} // namespace fenwright::web
