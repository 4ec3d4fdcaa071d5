#pragma once

#include "app/brand_words.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fenwright::itemlist {

// The brand words from the vendor's service (`host.vendor` + "/move/pinpaici.php"); empty when the
// service is not configured or does not answer.
std::vector<std::string> downloadBrandWords(const std::string& vendorHost);

// Fetches the brand-word list once, in the background, and fills the list when the answer arrives.
class BrandWordDownload {
public:
    explicit BrandWordDownload(app::BrandWordList& list);
    // Waits for a download still under way (its request ends at its own deadline).
    ~BrandWordDownload();
    BrandWordDownload(const BrandWordDownload&) = delete;
    BrandWordDownload& operator=(const BrandWordDownload&) = delete;

    // Starts the download; a second call does nothing.
    void start(const std::string& vendorHost);
    // Blocks until the download has finished.
    void wait();

private:
    app::BrandWordList& m_list;
    std::mutex m_mutex;
    bool m_started = false;
    std::thread m_thread;
};

} // namespace fenwright::itemlist
