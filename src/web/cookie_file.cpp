#include "web/cookie_file.h"

#include "web/cookie_jar.h"
#include "web/gbk_text.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace fenwright::web {
namespace {

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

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

std::optional<FileCookie> cookieOfLine(std::string_view line) {
    FileCookie cookie;
    if (line.starts_with(kHttpOnlyPrefix)) {
        cookie.httpOnly = true;
        line.remove_prefix(kHttpOnlyPrefix.size());
    } else if (line.starts_with("#")) {
        return std::nullopt;
    }
    const std::vector<std::string> fields = splitText(line, "\t");
    if (fields.size() < 6 || fields.size() > 7) {
        return std::nullopt;
    }
    std::string_view host = fields[0];
    while (!host.empty() && host.front() == '.') {
        host.remove_prefix(1);
    }
    const bool subdomains = fields[1] == "TRUE";
    if (!isHostName(host) || (fields[1] != "FALSE" && !subdomains) ||
        (subdomains && host.find('.') == std::string_view::npos)) {
        return std::nullopt;
    }
    cookie.domain = (subdomains ? "." : "") + asciiLower(host);
    cookie.path = fields[2].empty() ? "/" : fields[2];
    cookie.secure = fields[3] == "TRUE";
    const auto [end, error] = std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), cookie.expiry);
    if (error != std::errc() || end != fields[4].data() + fields[4].size() || fields[5].empty()) {
        return std::nullopt;
    }
    cookie.name = fields[5];
    cookie.value = fields.size() == 7 ? fields[6] : std::string();
    return cookie;
}

} // namespace

std::vector<FileCookie> cookiesOfFileText(std::string_view text) {
    std::vector<FileCookie> cookies;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (std::optional<FileCookie> cookie = cookieOfLine(line)) {
            cookies.push_back(std::move(*cookie));
        }
        start = end + 1;
    }
    return cookies;
}

std::optional<int> loadCookieFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.is_open() || file.bad()) {
        return std::nullopt;
    }
    int stored = 0;
    for (const FileCookie& cookie : cookiesOfFileText(text)) {
        CookieJar::instance().add(cookie.name, cookie.value, cookie.domain, cookie.path, cookie.httpOnly, cookie.secure,
                                  cookie.expiry);
        ++stored;
    }
    return stored;
}

} // namespace fenwright::web
