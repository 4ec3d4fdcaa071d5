/*
 * Wraps one libcurl share that holds cookies, name lookups and TLS sessions. Each change and each
 * reading goes through a short-lived easy handle attached to the share: COOKIELIST commands store
 * or clear cookies, and CURLINFO_COOKIELIST lists them. Choosing the cookies for an address is
 * done on the listed lines by matchingCookieText, not by libcurl. The share's lock callbacks give
 * each kind of shared data its own mutex.
 */
#include "web/cookie_jar.h"

#include "web/cookie_jar_list.h"
#include "web/curl_global.h"
#include "web/url_address.h"

#include <array>
#include <curl/curl.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace fenwright::web {
namespace {

// A function-local static, so the mutexes exist before the share's first callback; it is indexed
// by curl_lock_data, whose values lie below CURL_LOCK_DATA_LAST.
std::array<std::mutex, CURL_LOCK_DATA_LAST>& shareMutexes() {
    static std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes;
    return mutexes;
}

// The requested access is ignored: every lock is exclusive.
void lockShareData(CURL*, curl_lock_data data, curl_lock_access, void*) {
    shareMutexes()[data].lock();
}

void unlockShareData(CURL*, curl_lock_data data, void*) {
    shareMutexes()[data].unlock();
}

// write may take fewer bytes than asked, so it loops; an error or a zero-byte write gives false.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

CookieJar& CookieJar::instance() {
    // never destroyed: detached exchanges may still hold the share while the program exits
    static CookieJar* jar = new CookieJar();
    return *jar;
}

// The curl global setup has to happen before the share is created.
CookieJar::CookieJar() {
    ensureCurlGlobal();
    m_share = curl_share_init();
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, lockShareData);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, unlockShareData);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

CookieJar::~CookieJar() {
    curl_share_cleanup(m_share);
}

// A cookie that netscapeCookieLine rejects becomes an empty command, which applyListCommand skips,
// so it is dropped without notice.
void CookieJar::add(std::string_view name, std::string_view value, std::string_view domain, std::string_view path,
                    bool httpOnly, bool secure, std::int64_t expiry) {
    applyListCommand(netscapeCookieLine(name, value, domain, path, httpOnly, secure, expiry));
}

void CookieJar::addNetscapeLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!line.empty()) {
            text.append(line).append("\n");
        }
    }
    // libcurl reads a cookie file without looking for expired cookies at every line: the lines go in as one,
    // through a file that lives only in memory
    const int fd = ::memfd_create("fenwright-cookies", MFD_CLOEXEC);
    // If the memory file cannot be made or filled, the lines are stored one command at a time
    // instead: slower, but the cookies still go in.
    if (fd < 0 || !writeAll(fd, text)) {
        if (fd >= 0) {
            ::close(fd);
        }
        for (const std::string& line : lines) {
            applyListCommand(line);
        }
        return;
    }
    CURL* easy = curl_easy_init();
    if (easy != nullptr) {
        // The /proc path lets libcurl open the memory file like any other cookie file.
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, path.c_str());
        // RELOAD makes libcurl read the file set as COOKIEFILE into the shared jar now.
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "RELOAD");
        curl_easy_cleanup(easy);
    }
    ::close(fd);
}

void CookieJar::addSetCookieLine(std::string_view host, std::string_view line) {
    applyListCommand(setCookieCommand(host, line));
}

// An address that cannot be split gives empty text.
std::string CookieJar::cookiesFor(std::string_view address, bool includeHttpOnly) const {
    const std::optional<AddressParts> parts = splitAddress(address, true);
    if (!parts) {
        return {};
    }
    return matchingCookieText(listCookies(), *parts, includeHttpOnly);
}

void CookieJar::clear() {
    // "ALL" is libcurl's command that erases every cookie in the jar.
    applyListCommand("ALL");
}

void CookieJar::applyListCommand(const std::string& command) const {
    // Empty commands come from rejected cookies or Set-Cookie lines; skipping them is how those
    // are left out.
    if (command.empty()) {
        return;
    }
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        return;
    }
    curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, command.c_str());
    curl_easy_cleanup(easy);
}

// Each listed cookie is one Netscape line followed by "\n"; empty when the listing fails.
std::string CookieJar::listCookies() const {
    std::string lines;
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        return lines;
    }
    curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
        for (curl_slist* item = list; item != nullptr; item = item->next) {
            lines.append(item->data).append("\n");
        }
    }
    curl_slist_free_all(list);
    curl_easy_cleanup(easy);
    return lines;
}

} // namespace fenwright::web
