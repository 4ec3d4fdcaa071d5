#pragma once

#include "itemlist/listing_state.h"

#include <functional>
#include <string>
#include <string_view>

namespace fenwright::itemlist {

struct IntakeContext;

// One shop or list crawl: analyses the pasted address and its first page, asks for a page range when
// there are many pages, then fetches the pages from the highest down and appends their rows.
// The listing state belongs to this object alone, so nothing can change it while the crawl runs.
class ListingCrawl {
public:
    explicit ListingCrawl(IntakeContext& context);

    // Shop mode: analyseShop, askPageRange, crawlPages. False when it stopped before crawling.
    bool runShop(std::string_view address);
    // List mode (shop categories, search addresses, affiliate searches).
    bool runList(std::string_view address);

    bool analyseShop(std::string_view address);
    bool analyseList(std::string_view address);
    // False when more than 35 pages are listed and no valid range was given.
    bool askPageRange();
    void crawlPages(int worker);

    const ListingState& state() const { return m_state; }
    // True when the last run stopped because no page range was given.
    bool rangeRefused() const { return m_rangeRefused; }
    // True when "停止" ended the last run; the rows of the pages read before stay in the list.
    bool stoppedByUser() const { return m_stoppedByUser; }

private:
    std::string fetchListingText(const std::string& address);
    // The same, with work done while the answer is on its way.
    std::string fetchListingText(const std::string& address, std::function<void()> meanwhile);
    const std::string& analyseFirstPage(const std::string& address);
    void forgetAnalysedPage();
    // The analysed first page's text when the crawl asks for that very address again, else a fresh fetch; either
    // way meanwhile has run by the time it returns.
    std::string crawlPageText(const std::string& address, std::function<void()> meanwhile);
    std::string pageAddress(int page) const;
    // Pages read of the range's total to the progress callback.
    void reportPages(int read, int total) const;
    bool takePageCount(const std::string& text, int count, const char* failure);
    // Whether "停止" was asked for; the first time it is seen, the run is marked stopped.
    bool stopRequested();
    void log(const std::string& message);

    IntakeContext& m_context;
    ListingState m_state;
    // The analysis's request and its page text, kept until the crawl reaches the identical request.
    std::string m_analysedAddress;
    std::string m_analysedText;
    bool m_shopMode = false;
    bool m_rangeRefused = false;
    bool m_stoppedByUser = false;
};

} // namespace fenwright::itemlist
