#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Netscape cookie files (the format of browsers' cookie exports and of curl): one cookie a line, seven fields
// separated by TABs: domain, include-subdomains flag, path, secure flag, expiry, name, value.
namespace fenwright::web {

struct FileCookie {
    std::string domain; // ".example.com" when subdomains are included, else the one host "example.com"
    std::string path;
    bool secure = false;
    bool httpOnly = false;
    std::int64_t expiry = 0;
    std::string name;
    std::string value;
};

// The cookies of a file's text. Comment and blank lines are skipped, and so is any line that is not a well-formed
// cookie or whose domain is no host name, or would reach a whole top-level domain ("com" with subdomains).
std::vector<FileCookie> cookiesOfFileText(std::string_view text);

// Reads the file and stores its cookies in the cookie jar, each only for the hosts its domain names. The number
// stored; nullopt when the file cannot be read.
std::optional<int> loadCookieFile(const std::filesystem::path& path);

} // namespace fenwright::web
