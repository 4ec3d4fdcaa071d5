#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace fenwright::app {
class OperationLog;
}

namespace fenwright::web {
struct FetchResult;
}

namespace fenwright::itemlist {

// Where the intake and the crawls get their pages: the request operations with the address alone.
// Tests give a scripted source.
class PageSource {
public:
    virtual ~PageSource() = default;
    // `fetchPage` with every parameter but the address at its default: the body bytes.
    virtual std::string fetchPage(const std::string& address) = 0;
    // `fetchPageCom` with the address alone: the body bytes.
    virtual std::string fetchPageCom(const std::string& address) = 0;
    // fetchPage, with work done meanwhile: it has run by the time this returns, and before anything the fetch
    // logs. This one runs it first; a source that can runs it while the answer is on its way.
    virtual std::string fetchPageOverlapping(const std::string& address, std::function<void()> work);
};

// The real request operations. A page that could not be fetched (refused, timed out, untrusted certificate, an
// HTTP error) is told in one log line with its cause and host, before the intake's own message about the address;
// the same address failing the same way twice in a row (a retry through the other operation) is told once.
class WebPageSource : public PageSource {
public:
    explicit WebPageSource(app::OperationLog* failureLog = nullptr) : m_failureLog(failureLog) {}

    std::string fetchPage(const std::string& address) override;
    std::string fetchPageCom(const std::string& address) override;
    std::string fetchPageOverlapping(const std::string& address, std::function<void()> work) override;

private:
    std::string pageBody(const std::string& address, web::FetchResult& fetched);
    void report(const std::string& address, const web::FetchResult& fetched);

    app::OperationLog* m_failureLog;
    std::mutex m_mutex;
    std::string m_lastFailure; // address and line of the failure told last
};

} // namespace fenwright::itemlist
