/*
 * Runs one crawl of a shop or a shop list. Analysis fetches the first page through the context's
 * page source, reads its page count and keeps that page's text. askPageRange may then narrow the
 * range. crawlPages fetches pages from the highest down and parses each page while the next one is
 * being fetched. All run state lives in m_state and the analysed-page cache, and both analyse
 * methods reset them first. A stop request is latched in m_stoppedByUser. Rows, log lines and
 * progress go out through the IntakeContext.
 */
#include "itemlist/listing_crawl.h"

#include "app/operation_log.h"
#include "itemlist/affiliate_query.h"
#include "itemlist/intake_context.h"
#include "itemlist/item_list.h"
#include "itemlist/list_address.h"
#include "itemlist/list_log.h"
#include "itemlist/listing_rows.h"
#include "itemlist/page_count.h"
#include "itemlist/page_range.h"
#include "itemlist/page_source.h"
#include "itemlist/page_text.h"
#include "text/gbk_text.h"
#include "text/markers.h"

#include <optional>
#include <utility>

namespace fenwright::itemlist {

namespace {
// The affiliate analysis never calls pageCount; it always takes this many pages.
constexpr int kAffiliatePages = 100;
const char* const kAnalysing = "  正在分析地址……";
const char* const kBadShopAddress = "  店铺地址不正确，未识别到宝贝！";
const char* const kBadListAddress = "  分类地址不正确，未识别到宝贝！";

bool sameHost(const std::string& a, const std::string& b) {
    // Compares hosts ignoring ASCII case. An empty configured host never matches, so an unset
    // setting rejects nothing.
    return !b.empty() && text::asciiLower(a) == text::asciiLower(b);
}
} // namespace

ListingCrawl::ListingCrawl(IntakeContext& context) : m_context(context) {}

bool ListingCrawl::stopRequested() {
    // Once latched, the callback is not asked again, and the run stays stopped until runShop or
    // runList clears the flag.
    if (!m_stoppedByUser && m_context.stopRequested && m_context.stopRequested()) {
        m_stoppedByUser = true;
    }
    return m_stoppedByUser;
}

void ListingCrawl::log(const std::string& message) {
    m_context.log.logLine(message);
}

std::string ListingCrawl::fetchListingText(const std::string& address) {
    return listingPageText(m_context.pages.fetchPage(address), m_state.shopHost, m_context.pages);
}

std::string ListingCrawl::fetchListingText(const std::string& address, std::function<void()> meanwhile) {
    return listingPageText(m_context.pages.fetchPageOverlapping(address, std::move(meanwhile)), m_state.shopHost,
                           m_context.pages);
}

void ListingCrawl::forgetAnalysedPage() {
    m_analysedAddress.clear();
    m_analysedText.clear();
    // shrink_to_fit frees the first page's buffer instead of keeping its capacity for the rest of
    // the crawl.
    m_analysedText.shrink_to_fit();
}

std::string ListingCrawl::crawlPageText(const std::string& address, std::function<void()> meanwhile) {
    // Only the exact analysed address reuses the cache. An example is a one-page category list,
    // whose analysis and crawl both ask for pageAddress(1). A shop's analysis address has no
    // pageNum, so a shop crawl never matches it.
    if (m_analysedAddress.empty() || address != m_analysedAddress) {
        return fetchListingText(address, std::move(meanwhile));
    }
    // meanwhile runs even without a fetch, so the previous page is still read as the caller
    // expects.
    meanwhile();
    // The text is moved out and the cache cleared, so the cached page is used at most once.
    std::string text = std::move(m_analysedText);
    forgetAnalysedPage();
    return text;
}

const std::string& ListingCrawl::analyseFirstPage(const std::string& address) {
    m_analysedText = fetchListingText(address);
    m_analysedAddress = address;
    return m_analysedText;
}

bool ListingCrawl::takePageCount(const std::string& text, int count, const char* failure) {
    // The found count is logged even when count is zero, before the failure line.
    log("  共搜索到：" + text::trimBlanks(text::textBetween(text, "共搜索到<span>", "</span>个符合条件的商品。")) +
        " 个商品");
    if (count == 0) {
        log(failure);
        return false;
    }
    const std::string pages = std::to_string(count);
    log("  宝贝页码从第 1 页到第  " + pages + "  页下载，总页码数是 " + pages + " 页！");
    // The crawl starts from lastPage; pagesDone counts the pages fetched toward it.
    m_state.lastPage = count;
    m_state.pagesDone = 0;
    return true;
}

bool ListingCrawl::analyseShop(std::string_view address) {
    m_state = ListingState{};
    forgetAnalysedPage();
    m_shopMode = true;
    log(kAnalysing);
    m_state.shopHost = shopHostOf(address);
    // Addresses on the configured item or mall-item hosts are refused as shop addresses, as is an
    // address with no host.
    if (m_state.shopHost.empty() || sameHost(m_state.shopHost, hostOfSetting(m_context.hosts.item)) ||
        sameHost(m_state.shopHost, hostOfSetting(m_context.hosts.mallItem))) {
        log(kBadShopAddress);
        return false;
    }
    const std::string text =
        analyseFirstPage("https://" + m_state.shopHost + "/" + m_state.shopHost + "/search.htm?search=y");
    // A stop seen during the first fetch is logged with 0 pages read and no range.
    if (stopRequested()) {
        logCrawlStopped(m_context, 0, 0);
        return false;
    }
    if (text.empty()) {
        log(kBadShopAddress);
        return false;
    }
    return takePageCount(text, pageCount(text), "  该店铺未识别到宝贝！");
}

bool ListingCrawl::analyseList(std::string_view address) {
    m_state = ListingState{};
    forgetAnalysedPage();
    m_shopMode = false;
    log(kAnalysing);
    m_state.shopHost = shopHostOf(address);
    const ListAddress classified =
        classifyListAddress(address, m_state.shopHost, hostOfSetting(m_context.hosts.affiliate));
    m_state.listType = classified.type;
    m_state.listKey = classified.key;
    // An empty key means classifyListAddress recognised no list type.
    if (m_state.listKey.empty()) {
        log(kBadListAddress);
        return false;
    }
    const bool affiliate = m_state.listType == ListType::Affiliate;
    // listType and listKey are already set here, which pageAddress(1) needs. Affiliate searches
    // instead append "&toPage=1" to their key.
    const std::string text = analyseFirstPage(affiliate ? m_state.listKey + "&toPage=1" : pageAddress(1));
    if (stopRequested()) {
        logCrawlStopped(m_context, 0, 0);
        return false;
    }
    if (affiliate) {
        log("  正在准备列淘宝联盟宝贝！");
    }
    if (text.empty()) {
        log(kBadListAddress);
        return false;
    }
    return takePageCount(text, affiliate ? kAffiliatePages : pageCount(text), "  该分类未识别到宝贝！");
}

std::string ListingCrawl::pageAddress(int page) const {
    const std::string number = std::to_string(page);
    const std::string search = "https://" + m_state.shopHost + "/" + m_state.shopHost + "/search.htm?";
    if (m_shopMode) {
        return search + "search=y&pageNum=" + number;
    }
    switch (m_state.listType) {
    case ListType::CategoryByScid:
        return search + "&search=y&scid=" + m_state.listKey + "&viewType=grid&orderType=_hotsell&pageNum=" + number;
    case ListType::CategoryByCatId:
        return search + "&search=y&catId=" + m_state.listKey + "&viewType=grid&orderType=_hotsell&pageNum=" + number;
    case ListType::SearchAddress:
        return m_state.listKey + "&pageNum=" + number;
    case ListType::Affiliate:
        return affiliatePageAddress(m_context.hosts.affiliate, m_state.listKey, page);
    case ListType::None:
        break;
    }
    // ListType::None gives an empty address.
    return {};
}

void ListingCrawl::reportPages(int read, int total) const {
    if (m_context.crawlProgress) {
        m_context.crawlProgress(read, total);
    }
}

bool ListingCrawl::askPageRange() {
    m_rangeRefused = !itemlist::askPageRange(m_state, m_context.askPageRange);
    return !m_rangeRefused;
}

void ListingCrawl::crawlPages(int worker) {
    // total is the pages still to fetch: lastPage 40 with pagesDone 30 gives 10.
    const int total = m_state.lastPage - m_state.pagesDone;
    int read = 0;
    reportPages(read, total);
    std::optional<std::string> unread; // the page fetched last, read while the next one's answer is on its way
    // readPage parses the pending page, appends its rows, logs and reports progress. It does
    // nothing when no page is pending.
    const auto readPage = [&] {
        if (!unread) {
            return;
        }
        // exchange empties unread before parsing, so a page is never appended twice.
        const std::string text = std::exchange(unread, std::nullopt).value();
        // a page's rows arrive together: the window inserts them in one step
        m_context.list.appendRows(listingRows(listingPart(text), m_context.hosts.item));
        logPageRead(m_context, worker);
        reportPages(++read, total);
        // The finish line is written only when every page of the range was read, never after a
        // stop.
        if (read == total) {
            logListFinished(m_context);
        }
    };
    int fetched = 0;
    while (m_state.pagesDone < m_state.lastPage && !stopRequested()) {
        ++m_state.pagesDone;
        // Pages count down from lastPage while pagesDone bounds the loop: lastPage 40 with
        // pagesDone 30 fetches pages 40 down to 31.
        const int page = m_state.lastPage - fetched;
        ++fetched;
        // The previous page is parsed while this page's request is on its way.
        std::string text = crawlPageText(pageAddress(page), readPage);
        if (stopRequested()) {
            // the request was cancelled where it stood: what came back is no page
            break;
        }
        unread = std::move(text);
    }
    // The last page fetched has no later request to overlap with, so it is read here. This
    // includes the page fetched just before a stop.
    readPage();
    forgetAnalysedPage();
    // The latched flag is used, so the stop line appears only when a stop was seen during this
    // run.
    if (m_stoppedByUser) {
        logCrawlStopped(m_context, read, total);
    }
}

bool ListingCrawl::runShop(std::string_view address) {
    m_rangeRefused = false;
    m_stoppedByUser = false;
    // If a stop arrives after a successful analysis, the range question is skipped. crawlPages
    // then fetches nothing and only logs the stop.
    if (!analyseShop(address) || (!stopRequested() && !askPageRange())) {
        return false;
    }
    // There is one worker, numbered 1 in the progress lines.
    crawlPages(1);
    return true;
}

bool ListingCrawl::runList(std::string_view address) {
    m_rangeRefused = false;
    m_stoppedByUser = false;
    if (!analyseList(address) || (!stopRequested() && !askPageRange())) {
        return false;
    }
    crawlPages(1);
    return true;
}

} // namespace fenwright::itemlist
