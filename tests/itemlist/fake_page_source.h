#pragma once

#include "itemlist/page_source.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fenwright::itemlist::testing {

// Answers scripted bodies by exact address and records every request in order; unknown addresses get
// an empty body, as a failed request does.
class FakePageSource : public PageSource {
public:
    void answer(const std::string& address, std::string body);
    void answerCom(const std::string& address, std::string body);

    std::string fetchPage(const std::string& address) override;
    std::string fetchPageCom(const std::string& address) override;
    // With overlapping(true), as the real source does: the request is recorded, then the work runs, then the
    // answer comes.
    std::string fetchPageOverlapping(const std::string& address, std::function<void()> work) override;
    void overlapping(bool on) { m_overlapping = on; }
    // Called with each request as it is recorded.
    void onRequest(std::function<void(const std::string&)> observer) { m_onRequest = std::move(observer); }

    // Requests in order, each "page " or "com " + the address.
    std::vector<std::string> requests() const;

private:
    void record(const std::string& request);
    std::string pageAnswer(const std::string& address) const;

    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_pages;
    std::map<std::string, std::string> m_comPages;
    std::vector<std::string> m_requests;
    bool m_overlapping = false;
    std::function<void(const std::string&)> m_onRequest;
};

// UTF-8 text from a u8 literal (the sources' plain literals are GBK).
std::string utf8(const char8_t* text);

} // namespace fenwright::itemlist::testing
