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

private:
    void configure(const TransportRequest& request);
    void configureHeaders(const TransportRequest& request);
    void configureNetwork(const TransportRequest& request);
    void configureTrust(bool https);

    CURL* m_easy = nullptr;
    bool m_ready = false;
    curl_slist* m_headers = nullptr;
    curl_slist* m_resolve = nullptr;
    std::shared_ptr<const TrustStore> m_trust; // held while the handle may make TLS contexts from it
    TransportResult& m_result;

public:
    // Where the body goes, and the bound past which the transfer is aborted (0: none).
    struct BodySink {
        TransportResult* result = nullptr;
        std::size_t maxBytes = 0;
    };

private:
    BodySink m_sink;
};

} // namespace fenwright::web
