#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fenwright::testsupport {

// A plain libcurl client for checking what a test server answers (independent of the product's transport).
struct ProbeOptions {
    std::filesystem::path caFile;     // trust only this CA; empty: the system's store
    std::vector<std::string> resolve; // "host:port:address" entries
    std::chrono::milliseconds timeout{10000};
    bool followRedirects = false;
    bool decodeContent = false; // send Accept-Encoding and decode gzip
    bool http10 = false;
    std::string method; // empty: GET, or POST when postBody is set
    std::string postBody;
    std::vector<std::string> headers; // extra "Name: value" lines

    // Chainable setters: probe(url, ProbeOptions().withCa(ca).withTimeout(400ms)).
    ProbeOptions& withCa(std::filesystem::path file) {
        caFile = std::move(file);
        return *this;
    }
    ProbeOptions& withResolve(std::vector<std::string> entries) {
        resolve = std::move(entries);
        return *this;
    }
    ProbeOptions& withTimeout(std::chrono::milliseconds limit) {
        timeout = limit;
        return *this;
    }
    ProbeOptions& following() {
        followRedirects = true;
        return *this;
    }
    ProbeOptions& decoding() {
        decodeContent = true;
        return *this;
    }
};

struct ProbeResult {
    int curlCode = 0; // CURLcode; 0 is success
    long status = 0;
    std::string headerBlock; // every response header line as received, CR LF included (all responses)
    std::string body;
    std::string effectiveUrl;
};

ProbeResult probe(const std::string& url, const ProbeOptions& options = {});

// Sends raw bytes to 127.0.0.1:port over plain TCP, then reads until the server closes or `quiet` passes without
// a byte. Returns everything received.
std::string rawExchange(unsigned short port, const std::string& bytes,
                        std::chrono::milliseconds quiet = std::chrono::milliseconds(1500));

} // namespace fenwright::testsupport
