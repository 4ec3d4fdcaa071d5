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
    std::lock_guard lock(m_mutex);
    m_requests.push_back("page " + address);
    auto found = m_pages.find(address);
    return found == m_pages.end() ? std::string() : found->second;
}

std::string FakePageSource::fetchPageCom(const std::string& address) {
    std::lock_guard lock(m_mutex);
    m_requests.push_back("com " + address);
    auto found = m_comPages.find(address);
    return found == m_comPages.end() ? std::string() : found->second;
}

std::vector<std::string> FakePageSource::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::string utf8(const char8_t* text) {
    return std::string(reinterpret_cast<const char*>(text));
}

} // namespace fenwright::itemlist::testing
