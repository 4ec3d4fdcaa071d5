/*
 * Downloads the brand-word list from the vendor host on one background thread and stores it in the
 * shared BrandWordList. start launches the thread at most once; wait and the destructor join it.
 */
#include "itemlist/brand_word_download.h"

#include "app/brand_words.h"
#include "web/fetch.h"

namespace fenwright::itemlist {

std::vector<std::string> downloadBrandWords(const std::string& vendorHost) {
    // With no vendor host, no request is made and the list is set to empty.
    if (vendorHost.empty()) {
        return {};
    }
    web::HttpRequestEx request;
    request.url = vendorHost + "/move/pinpaici.php";
    return app::parseBrandWords(web::fetchPageEx(request));
}

BrandWordDownload::BrandWordDownload(app::BrandWordList& list) : m_list(list) {}

BrandWordDownload::~BrandWordDownload() {
    wait();
}

void BrandWordDownload::start(const std::string& vendorHost) {
    std::lock_guard lock(m_mutex);
    if (m_started) {
        return;
    }
    m_started = true;
    // The host is captured by value, so the thread does not depend on the caller's string.
    m_thread = std::thread([this, vendorHost] { m_list.set(downloadBrandWords(vendorHost)); });
}

void BrandWordDownload::wait() {
    // Joining under the lock keeps two concurrent waits from joining the same thread.
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

} // namespace fenwright::itemlist
