#include "web/curl_easy_setup.h"

#include "web/cookie_jar.h"
#include "web/curl_global.h"
#include "web/net_config.h"
#include "web/net_config_trust.h"
#include "web/url_address.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

namespace fenwright::web {
namespace {

// A body that outgrows its bound ends the transfer: a short count makes libcurl abort it as a write error.
std::size_t writeBodyCallback(char* data, std::size_t size, std::size_t count, void* userData) {
    auto* sink = static_cast<CurlEasy::BodySink*>(userData);
    const std::size_t bytes = size * count;
    if (sink->result->body.size() + bytes > sink->maxBytes) {
        return 0;
    }
    sink->result->body.append(data, bytes);
    return bytes;
}

// Only the final response's block is kept: each status line (a redirect, a 100 Continue) starts a new one.
std::size_t writeHeaderCallback(char* data, std::size_t size, std::size_t count, void* userData) {
    auto* result = static_cast<TransportResult*>(userData);
    const std::string_view line(data, size * count);
    if (startsWithNoCase(line, "HTTP/")) {
        result->headerBlock.clear();
    }
    result->headerBlock.append(line);
    return size * count;
}

// A TLS context holds its own reference to the trust it verifies with: a cached connection outlives the handle
// that made it.
void releaseTrust(void*, void* held, CRYPTO_EX_DATA*, int, long, void*) {
    delete static_cast<std::shared_ptr<const TrustStore>*>(held);
}

int heldTrustIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, releaseTrust);
    return index;
}

int verifyPeerChain(X509_STORE_CTX* context, void* trust) {
    return static_cast<const TrustStore*>(trust)->verify(context);
}

// Every TLS context takes the configuration's shared store instead of parsing the bundle itself, and verifies with
// it: the system's certificates are awaited only by a chain that needs them.
CURLcode installTrustStoreCallback(CURL*, void* sslContext, void* trustHandle) {
    auto* context = static_cast<SSL_CTX*>(sslContext);
    const auto& trust = *static_cast<const std::shared_ptr<const TrustStore>*>(trustHandle);
    auto* held = new std::shared_ptr<const TrustStore>(trust);
    if (heldTrustIndex() < 0 || SSL_CTX_set_ex_data(context, heldTrustIndex(), held) != 1) {
        delete held;
        return CURLE_OUT_OF_MEMORY;
    }
    SSL_CTX_set1_cert_store(context, trust->store());
    SSL_CTX_set_cert_verify_callback(context, verifyPeerChain, const_cast<TrustStore*>(held->get()));
    return CURLE_OK;
}

// The socket of every connection a redirected hop makes: refused (no connect is attempted) when the redirect may
// not reach its address.
curl_socket_t openGuardedSocket(void* data, curlsocktype, curl_sockaddr* address) {
    auto* guard = static_cast<CurlEasy::RedirectGuard*>(data);
    if (!redirectMayReach(guard->from, classifyAddress(address->addr))) {
        guard->refused = true;
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype, address->protocol);
}

// Every connection a guarded hop uses, a reused one too, just before the request goes out on it: a connection made
// earlier for an unguarded request may lead anywhere.
int judgeConnection(void* data, char* primaryIp, char*, int, int) {
    auto* guard = static_cast<CurlEasy::RedirectGuard*>(data);
    const std::optional<AddressClass> reached = primaryIp != nullptr ? classifyAddressText(primaryIp) : std::nullopt;
    if (!reached || !redirectMayReach(guard->from, *reached)) {
        guard->refused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

long seconds(std::chrono::milliseconds duration) {
    return static_cast<long>((duration.count() + 999) / 1000);
}

} // namespace

CurlEasy::CurlEasy(const TransportRequest& request, TransportResult& result) : m_result(result) {
    ensureCurlGlobal();
    m_easy = curl_easy_init();
    if (m_easy != nullptr) {
        configure(request);
    }
}

CurlEasy::~CurlEasy() {
    if (m_easy != nullptr) {
        curl_easy_cleanup(m_easy);
    }
    curl_slist_free_all(m_headers);
    curl_slist_free_all(m_resolve);
}

void CurlEasy::configure(const TransportRequest& request) {
    m_ready = curl_easy_setopt(m_easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 1L);
    // an aborted exchange does not wait for a name lookup still running
    curl_easy_setopt(m_easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(m_easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    // bodies come back exactly as the server sent them
    curl_easy_setopt(m_easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, writeBodyCallback);
    m_sink = {&m_result, request.maxBodyBytes != 0 ? request.maxBodyBytes : kDefaultMaxBodyBytes};
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_sink);
    // an announced length past the bound is refused before any body byte arrives
    curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_sink.maxBytes));
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, writeHeaderCallback);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, &m_result);
    curl_easy_setopt(m_easy, CURLOPT_SHARE, CookieJar::instance().share());
    if (request.useJar) {
        curl_easy_setopt(m_easy, CURLOPT_COOKIEFILE, "");
    }
    // redirects are followed by the exchange, hop by hop
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);

    if (request.sendBody) {
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(m_easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
        if (request.verb != "POST") {
            curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
        }
    } else if (request.verb == "HEAD") {
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
        if (request.verb != "GET") {
            curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
        }
    }
    if (!request.agent.empty()) {
        curl_easy_setopt(m_easy, CURLOPT_USERAGENT, request.agent.c_str());
    }
    configureHeaders(request);
    configureNetwork(request);
}

void CurlEasy::configureHeaders(const TransportRequest& request) {
    for (const std::string& line : request.headerLines) {
        m_headers = curl_slist_append(m_headers, line.c_str());
    }
    // libcurl's own defaults would change what goes out: an empty "Name:" entry suppresses each of them
    m_headers = curl_slist_append(m_headers, "Accept:");
    m_headers = curl_slist_append(m_headers, "Expect:");
    if (request.sendBody) {
        m_headers = curl_slist_append(m_headers, "Content-Type:");
    }
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
}

void CurlEasy::configureNetwork(const TransportRequest& request) {
    const bool https = startsWithNoCase(request.url, "https:");
    const bool viaProxy = !request.proxy.empty() && (!https || request.proxyForHttps);
    m_viaProxy = viaProxy;
    if (request.redirectedFrom && !viaProxy) {
        m_guard.from = *request.redirectedFrom;
        curl_easy_setopt(m_easy, CURLOPT_OPENSOCKETFUNCTION, openGuardedSocket);
        curl_easy_setopt(m_easy, CURLOPT_OPENSOCKETDATA, &m_guard);
        // a kept connection is judged by its address too, so pictures still reuse their host's connection
        curl_easy_setopt(m_easy, CURLOPT_PREREQFUNCTION, judgeConnection);
        curl_easy_setopt(m_easy, CURLOPT_PREREQDATA, &m_guard);
    }
    // an empty proxy also keeps the environment's proxy variables from redirecting requests
    curl_easy_setopt(m_easy, CURLOPT_PROXY, viaProxy ? ("http://" + request.proxy).c_str() : "");
    if (viaProxy && !request.proxyUser.empty()) {
        curl_easy_setopt(m_easy, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
        curl_easy_setopt(m_easy, CURLOPT_PROXYPASSWORD, request.proxyPassword.c_str());
    }
    if (!request.userName.empty()) {
        curl_easy_setopt(m_easy, CURLOPT_USERNAME, request.userName.c_str());
        curl_easy_setopt(m_easy, CURLOPT_PASSWORD, request.password.c_str());
        // credentials go out only when the server asks for them
        curl_easy_setopt(m_easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }
    configureTrust(https);
    for (const std::string& entry : netConfig().resolve) {
        m_resolve = curl_slist_append(m_resolve, entry.c_str());
    }
    if (m_resolve != nullptr) {
        curl_easy_setopt(m_easy, CURLOPT_RESOLVE, m_resolve);
    }
    if (request.connectTimeout.count() > 0) {
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    }
    if (request.stallTimeout.count() > 0) {
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, seconds(request.stallTimeout));
    }
}

void CurlEasy::configureTrust(bool https) {
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!https) {
        // a redirect to https is a hop of its own with a handle of its own
        return;
    }
    m_trust = currentTrustStore();
    if (!m_trust || curl_easy_setopt(m_easy, CURLOPT_SSL_CTX_FUNCTION, installTrustStoreCallback) != CURLE_OK) {
        // libcurl's own CA defaults stay in force
        m_trust.reset();
        return;
    }
    curl_easy_setopt(m_easy, CURLOPT_SSL_CTX_DATA, &m_trust);
    // libcurl loads no system store itself; the shared one replaces its own
    curl_easy_setopt(m_easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(m_easy, CURLOPT_CAPATH, nullptr);
    if (!m_trust->extraPem().empty()) {
        // a few certificates, parsed again only to key the TLS sessions to this trust
        curl_blob blob{const_cast<char*>(m_trust->extraPem().data()), m_trust->extraPem().size(), CURL_BLOB_COPY};
        curl_easy_setopt(m_easy, CURLOPT_CAINFO_BLOB, &blob);
    }
}

} // namespace fenwright::web
