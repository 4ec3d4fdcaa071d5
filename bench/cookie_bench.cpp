// Figures for reading a cookie file into the jar: 5,000, 10,000 and 20,000 cookies spread over sites as a browser
// export spreads them (180 a site), the same counts all on one site (180 kept), and a file of one 16 MB line.
// One line per file: "cookies <kind> <lines> <ms>"; the time grows with the lines, not with their square.
#include "web/cookie_file.h"
#include "web/cookie_jar.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace fenwright::web;

std::string cookieLines(std::size_t count, bool oneSite) {
    std::string text = "# Netscape HTTP Cookie File\n";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string site = oneSite ? "taobao.com" : "s" + std::to_string(i / kMaxCookiesPerSite) + ".test";
        text += "." + site + "\tTRUE\t/\tFALSE\t0\tcookie" + std::to_string(i) + "\tvalue" + std::to_string(i) + "\n";
    }
    return text;
}

double loadMilliseconds(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    CookieJar::instance().clear();
    const auto start = std::chrono::steady_clock::now();
    const CookieFileLoad load = loadCookieFile(file);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (load.status != CookieFileStatus::Loaded && load.status != CookieFileStatus::TooLarge) {
        std::fprintf(stderr, "cookie_bench: %s was not read\n", file.c_str());
    }
    return ms;
}

} // namespace

int main() {
    const fs::path file = fs::temp_directory_path() / ("cookie-bench-" + std::to_string(::getpid()) + ".txt");
    for (const bool oneSite : {false, true}) {
        for (const std::size_t count : {std::size_t{5000}, std::size_t{10000}, kMaxCookieFileCookies}) {
            std::printf("cookies %-12s %6zu %10.2f\n", oneSite ? "one-site" : "many-sites", count,
                        loadMilliseconds(file, cookieLines(count, oneSite)));
        }
    }
    std::printf("cookies %-12s %6d %10.2f\n", "16MB-line", 1,
                loadMilliseconds(file, std::string(static_cast<std::size_t>(kMaxCookieFileBytes) - 1, 'x') + "\n"));
    CookieJar::instance().clear();
    fs::remove(file);
    return 0;
}
