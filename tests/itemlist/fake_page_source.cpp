/*
 * Implements the test PageSource: scripted bodies sit in two maps, one for plain fetches and one
 * for the com fetches, keyed by exact address, and each fetch is recorded in order before it is
 * answered. One mutex guards the maps and the record, so a crawl thread can fetch while the test
 * thread scripts answers or reads requests.
 */
#include "fake_page_source.h"

namespace fenwright::itemlist::testing {

void FakePageSource::answer(const std::string& address, std::string body) {
    std::lock_guard lock(m_mutex);
    m_pages[address] = std::move(body);
}

void FakePageSource::answerCom(const std::string& address, std::string body) {
    std::lock_guard lock(m_mutex);
    m_comPages[address] = std::move(body);
}

std::string FakePageSource::fetchPage(const std::string& address) {
    // The request is recorded before the answer is looked up, so it shows even when the address
    // has no scripted body.
    record("page " + address);
    return pageAnswer(address);
}

std::string FakePageSource::fetchPageCom(const std::string& address) {
    record("com " + address);
    std::lock_guard lock(m_mutex);
    auto found = m_comPages.find(address);
    return found == m_comPages.end() ? std::string() : found->second;
}

std::string FakePageSource::fetchPageOverlapping(const std::string& address, std::function<void()> work) {
    // Without overlapping the base PageSource decides how the fetch and the work go together.
    if (!m_overlapping) {
        return PageSource::fetchPageOverlapping(address, std::move(work));
    }
    record("page " + address);
    // The work runs after the request is recorded and before the answer is read, so an observer
    // sees the request before the work starts.
    work();
    return pageAnswer(address);
}

std::string FakePageSource::pageAnswer(const std::string& address) const {
    std::lock_guard lock(m_mutex);
    auto found = m_pages.find(address);
    return found == m_pages.end() ? std::string() : found->second;
}

void FakePageSource::record(const std::string& request) {
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    // The lock is released before the observer runs, so the observer may call requests() or
    // answer() without blocking on the mutex it would otherwise still hold.
    if (m_onRequest) {
        m_onRequest(request);
    }
}

std::vector<std::string> FakePageSource::requests() const {
    std::lock_guard lock(m_mutex);
    // A copy is returned under the lock, so the caller can read it while fetches go on.
    return m_requests;
}

std::string utf8(const char8_t* text) {
    // The u8 literal's bytes are taken as they stand, giving UTF-8 text whatever encoding the
    // plain literals use.
    return std::string(reinterpret_cast<const char*>(text));
}

} // namespace fenwright::itemlist::testing
