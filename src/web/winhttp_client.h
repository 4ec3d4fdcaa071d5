#pragma once

#include "web/fetch_result.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A small HTTP client for large uploads: open, set headers and time-outs, send a body, read the answer.
// One instance serves one thread at a time.
namespace fenwright::web {

class WinHttpClient {
public:
    WinHttpClient() = default;
    explicit WinHttpClient(std::string proxy) : m_proxy(std::move(proxy)) {}
    ~WinHttpClient() { close(); }
    WinHttpClient(const WinHttpClient&) = delete;
    WinHttpClient& operator=(const WinHttpClient&) = delete;

    // Prepares a request with the verb in upper case; 1 on success, 0 for an address it cannot use.
    int open(std::string_view verb, std::string_view address);
    // Adds "name: value" (value GBK, sent as UTF-8), replacing a header of the same name.
    void setRequestHeader(std::string_view name, std::string_view value);
    // The connect, send and receive time-outs, in milliseconds; the whole exchange ends after their sum.
    void setTimeouts(int milliseconds);
    // An overall deadline for the whole exchange, when it is shorter than the time-outs' sum; 0: none.
    void setDeadline(int milliseconds);
    // A longer answer ends the exchange as TooLarge; 0: the transport's default bound.
    void setMaxAnswerBytes(std::size_t bytes);
    // Sends the request with the body and receives the answer; false when nothing came back.
    bool send(std::string_view body);
    // The response body decoded from UTF-8 to GBK.
    std::string responseText() const;
    // How the last send went: status, failure kind and host.
    [[nodiscard]] const FetchResult& outcome() const { return m_outcome; }
    // The raw response header block (CR LF line ends).
    const std::string& responseHeaders() const { return m_responseHeaders; }
    // Forgets the request, the headers and the answer.
    void close();

private:
    std::string m_proxy;
    std::string m_verb;
    std::string m_address;
    std::vector<std::pair<std::string, std::string>> m_headers;
    int m_timeoutMs = 0;
    int m_deadlineMs = 0;
    std::size_t m_maxAnswerBytes = 0;
    bool m_opened = false;
    std::string m_responseHeaders;
    std::string m_responseBody;
    FetchResult m_outcome;
};

} // namespace fenwright::web
