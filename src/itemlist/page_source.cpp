#include "itemlist/page_source.h"

#include "app/operation_log.h"
#include "itemlist/desktop_open.h"
#include "web/awaiting_work.h"
#include "web/fetch.h"
#include "web/fetch_result.h"

namespace fenwright::itemlist {

std::string PageSource::fetchPageOverlapping(const std::string& address, std::function<void()> work) {
    work();
    return fetchPage(address);
}

namespace {
web::FetchResult pageResult(const std::string& address) {
    web::HttpRequest request;
    request.url = address;
    return web::fetchPageResult(request);
}
} // namespace

std::string WebPageSource::fetchPage(const std::string& address) {
    web::FetchResult fetched = pageResult(address);
    return pageBody(address, fetched);
}

std::string WebPageSource::fetchPageOverlapping(const std::string& address, std::function<void()> work) {
    web::AwaitingWork awaiting(std::move(work));
    web::FetchResult fetched = pageResult(address);
    // the work's log lines come before this fetch's
    awaiting.finish();
    return pageBody(address, fetched);
}

std::string WebPageSource::pageBody(const std::string& address, web::FetchResult& fetched) {
    report(address, fetched);
    return fetched.failure == web::FetchFailure::Timeout ? std::string(web::kTimeoutText) : std::move(fetched.body);
}

std::string WebPageSource::fetchPageCom(const std::string& address) {
    web::HttpRequestCom request;
    request.url = address;
    web::FetchResult fetched = web::fetchPageComResult(request);
    report(address, fetched);
    return std::move(fetched.body);
}

void WebPageSource::report(const std::string& address, const web::FetchResult& fetched) {
    // a cancelled request is the program ending or the user's choice, and a line that is no web address is the
    // intake's own message: neither is a page that could not be fetched
    if (m_failureLog != nullptr && !fetched.ok() && fetched.failure != web::FetchFailure::Cancelled &&
        isWebAddress(address)) {
        const std::string line = "  网页未能取到：" + web::describeFailure(fetched);
        bool repeated = false;
        {
            std::lock_guard lock(m_mutex);
            const std::string failure = address + '\n' + line;
            repeated = failure == m_lastFailure;
            m_lastFailure = failure;
        }
        if (!repeated) {
            m_failureLog->logLine(line);
        }
    } else if (fetched.ok()) {
        std::lock_guard lock(m_mutex);
        m_lastFailure.clear();
    }
}

} // namespace fenwright::itemlist
