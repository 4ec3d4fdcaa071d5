#pragma once

#include "web/transport_request.h"
#include "web/trust_store.h"

#include <string>

typedef void CURL;
struct curl_slist;

// One libcurl easy handle configured for a TransportRequest, collecting the response into a TransportResult.
namespace fenwright::web {

class CurlEasy {
public:
    CurlEasy(const TransportRequest& request, TransportResult& result);
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    // nullptr when the handle could not be made or the address was refused.
    CURL* handle() const { return m_ready ? m_easy : nullptr; }
    // Whether a connection was refused because the redirect may not reach its address.
    bool refusedAddress() const { return m_guard.refused; }
    // Whether the exchange goes through a proxy (the connection's address is then the proxy's).
    bool viaProxy() const { return m_viaProxy; }

    // What the socket callback of a redirected hop judges addresses by.
    struct RedirectGuard {
        AddressClass from = AddressClass::Public;
        bool refused = false;
    };

private:
    void configure(const TransportRequest& request);
    void configureHeaders(const TransportRequest& request);
    void configureNetwork(const TransportRequest& request);
    void configureTrust(bool https);

    CURL* m_easy = nullptr;
    bool m_ready = false;
    curl_slist* m_headers = nullptr;
    curl_slist* m_resolve = nullptr;
    std::shared_ptr<const TrustStore> m_trust; // what its TLS contexts verify with; each holds a reference too
    TransportResult& m_result;

public:
    // Where the body goes, and the bound past which the transfer is aborted (0: none).
    struct BodySink {
        TransportResult* result = nullptr;
        std::size_t maxBytes = 0;
    };

private:
    BodySink m_sink;
    RedirectGuard m_guard;
    bool m_viaProxy = false;
};

} // namespace fenwright::web
