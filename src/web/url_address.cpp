#include "web/url_address.h"

#include "text/gbk_text.h"
#include "web/curl_global.h"

#include <cstdlib>
#include <curl/curl.h>
#include <memory>

namespace fenwright::web {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Copies one part out of libcurl's allocation and frees it; nullopt when libcurl reports an error
// or returns no text, as it does for a part the address lacks, such as a query without '?'.
std::optional<std::string> urlPart(CURLU* url, CURLUPart part, unsigned int flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) {
        return std::nullopt;
    }
    std::string value(text);
    curl_free(text);
    return value;
}

} // namespace

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text::asciiLower(text.substr(0, prefix.size())) == text::asciiLower(prefix);
}

std::optional<AddressParts> splitAddress(std::string_view address, bool guessScheme) {
    ensureCurlGlobal();
    UrlHandle url(curl_url());
    // A NUL inside the view would cut the text at c_str(), so such an address is refused instead
    // of being parsed short.
    if (!url || address.empty() || address.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string text(address);
    if (guessScheme && !startsWithNoCase(text, "http://") && !startsWithNoCase(text, "https://")) {
        text.insert(0, "http://");
    }
    // raw bytes of GBK text in a path or query are sent as they are, as the marketplace expects
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME) !=
        CURLUE_OK) {
        return std::nullopt;
    }
    AddressParts parts;
    // CURLU_NON_SUPPORT_SCHEME lets libcurl parse any scheme, so the scheme is checked here;
    // lower-casing makes "HTTPS" pass as "https".
    parts.scheme = text::asciiLower(urlPart(url.get(), CURLUPART_SCHEME).value_or(""));
    if (parts.scheme != "http" && parts.scheme != "https") {
        return std::nullopt;
    }
    const std::optional<std::string> host = urlPart(url.get(), CURLUPART_HOST);
    if (!host || host->empty()) {
        return std::nullopt;
    }
    parts.host = text::asciiLower(*host);
    // Writes the lower-cased host back, so the URL read at the end carries it as well.
    curl_url_set(url.get(), CURLUPART_HOST, parts.host.c_str(), 0);
    // CURLU_DEFAULT_PORT asks libcurl for the scheme's port when none is written; the fallback
    // covers a failed read, and atoi gives 0 for text without digits.
    const std::optional<std::string> port = urlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    parts.port = port ? std::atoi(port->c_str()) : (parts.scheme == "https" ? 443 : 80);
    parts.path = urlPart(url.get(), CURLUPART_PATH).value_or("/");
    if (parts.path.empty()) {
        parts.path.push_back('/');
    }
    if (const std::optional<std::string> query = urlPart(url.get(), CURLUPART_QUERY)) {
        parts.path += "?" + *query;
    }
    curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0);
    parts.url = urlPart(url.get(), CURLUPART_URL).value_or("");
    if (parts.url.empty()) {
        return std::nullopt;
    }
    return parts;
}

} // namespace fenwright::web
