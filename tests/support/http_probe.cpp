/*
 * Test-side HTTP helpers. probe runs one libcurl request per call on a fresh easy handle, mapping
 * each ProbeOptions field to a curl option. It collects the status, raw header lines, body and
 * final URL into a ProbeResult. rawExchange bypasses HTTP, writing the given bytes to a loopback
 * TCP port and returning whatever comes back, for checks that need exact or malformed requests.
 */
#include "support/http_probe.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace fenwright::testsupport {
namespace {

// Returning the full byte count tells libcurl the data was taken; any other value makes it abort
// the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* sink) {
    static_cast<std::string*>(sink)->append(data, size * count);
    return size * count;
}

// Header lines arrive one at a time, including those of redirect and interim responses, and are
// appended unparsed.
size_t appendHeader(char* data, size_t size, size_t count, void* sink) {
    static_cast<std::string*>(sink)->append(data, size * count);
    return size * count;
}

} // namespace

ProbeResult probe(const std::string& url, const ProbeOptions& options) {
    // curl_easy_init would otherwise initialise the library lazily, which is not thread-safe
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    // The unique_ptr frees the handle on return. The two lists are freed by hand only after
    // curl_easy_perform, because libcurl reads them during the transfer rather than copying them.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    ProbeResult result;
    curl_slist* resolve = nullptr;
    for (const auto& entry : options.resolve) {
        resolve = curl_slist_append(resolve, entry.c_str());
    }
    curl_slist* headers = nullptr;
    for (const auto& line : options.headers) {
        headers = curl_slist_append(headers, line.c_str());
    }
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // NOSIGNAL stops libcurl from using signals for timeouts, which matters when tests call probe
    // from several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // An empty proxy string turns off proxies, including ones named in environment variables, so
    // the request goes straight to the test server.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    // Resolve entries pin a host and port to an address, so tests can use real host names without
    // DNS.
    curl_easy_setopt(handle, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &appendHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &result.headerBlock);
    if (!options.caFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, options.caFile.c_str());
        // Clearing CAPATH as well leaves the given file as the only source of trust.
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
    }
    if (options.decodeContent) {
        // An empty encoding string advertises every encoding libcurl supports and makes it decode
        // the body.
        curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    }
    if (options.http10) {
        curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    }
    if (!options.postBody.empty()) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, options.postBody.c_str());
        // Passing the size sends the body as is rather than stopping at a NUL byte. The text lives
        // in options, which outlives the transfer.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(options.postBody.size()));
    }
    if (!options.method.empty()) {
        // A custom method changes only the request verb; a postBody, if set, is still sent.
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, options.method.c_str());
    }
    result.curlCode = curl_easy_perform(handle);
    // If no response arrived, the status stays 0 and curlCode carries the reason.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    char* effective = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective);
    // The effective URL is copied because the pointer belongs to the handle, which is freed on
    // return.
    result.effectiveUrl = effective ? effective : "";
    curl_slist_free_all(resolve);
    curl_slist_free_all(headers);
    return result;
}

std::string rawExchange(unsigned short port, const std::string& bytes, std::chrono::milliseconds quiet) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("rawExchange: cannot connect to port " + std::to_string(port));
    }
    std::size_t sent = 0;
    // send may accept only part of the buffer, so the loop resumes where it stopped. A failed send
    // ends sending, but the reply is still read.
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a peer that closed early into an error return instead of a SIGPIPE
        // that would end the test process.
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(count);
    }
    std::string received;
    for (;;) {
        pollfd watched{fd, POLLIN, 0};
        // Each poll waits the full quiet period again, so reading can last much longer than quiet
        // while bytes keep arriving. A timeout, a poll error, a close or a recv error ends it.
        if (::poll(&watched, 1, static_cast<int>(quiet.count())) <= 0) {
            break;
        }
        char buffer[8192];
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return received;
}

} // namespace fenwright::testsupport
