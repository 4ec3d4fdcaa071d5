/*
 * Fetches an item's description texts. The selling point comes from its page. The PC description
 * comes from a mall item's description script or from the mobile detail service. The mobile page
 * list may be generated by a second service when the first gives none. Every request goes through
 * fetchText, which keeps an answer only when it holds its marker and otherwise records a failure,
 * so callers see just an empty text. All losses end up in the returned failures.
 */
#include "media/description_fetch.h"

#include "media/description_text.h"
#include "text/encoding.h"
#include "text/gbk_text.h"
#include "text/markers.h"
#include "web/fetch.h"
#include "web/fetch_result.h"

#include <utility>
#include <vector>

namespace fenwright::media {
namespace {

// The answer at `url` when it holds `marker`; otherwise empty, and the loss goes to `failures` with its cause.
// `fromPage`: the address was read from the item's page, so it is judged like a redirect before any connect.
std::string fetchText(const std::string& url, MediaPart part, std::string_view marker, MediaFailures& failures,
                      bool fromPage = false) {
    web::HttpRequestEx request;
    request.url = url;
    request.fromPage = fromPage;
    web::FetchResult result = web::fetchPageExResult(request);
    if (!result.ok()) {
        failures.push_back(transferFailure(part, result));
        return {};
    }
    if (!text::containsText(result.body, marker)) {
        failures.push_back({part, "答复中没有所需内容", result.host});
        return {};
    }
    return std::move(result.body);
}

std::string pcDescription(const DescriptionItem& item, const DescriptionServices& services, MediaFailures& failures) {
    if (item.isMall) {
        // the page gives the address without scheme ("//dsc.taobaocdn.com/...")
        const std::string address = text::trimBlanks(text::textBetween(item.pageText, "descUrl#引号:#引号", "#引号"));
        // A mall page without a descUrl sends no request and records no failure.
        if (address.empty()) {
            return {};
        }
        // The scheme-less address gets "http:" in front, and fromPage is set because the address
        // came from the page; the description is the string assigned to desc in the script.
        return text::textBetween(fetchText("http:" + address, MediaPart::Description, "var desc='", failures, true),
                                 "var desc='", "';");
    }
    // A non-mall item needs the mobile detail service; when it is not configured, the PC
    // description stays empty.
    if (services.mobileDetail.empty()) {
        return {};
    }
    return text::textBetween(fetchText(services.mobileDetail + "/cache/wdesc/5.0?id=" + item.itemId,
                                       MediaPart::Description, "tfsContent : '", failures),
                             "tfsContent : '", "',");
}

// Both services answer a page list, empty for an item without a mobile description.
constexpr std::string_view kPageListKey = "\"pages\":[";

std::string mobilePages(const DescriptionItem& item, const MobileDescriptionOptions& options,
                        const DescriptionServices& services, MediaFailures& failures) {
    std::string pages;
    if (!services.mobileDetail.empty()) {
        pages = withoutImageSizes(mobilePageList(fetchText(services.mobileDetail + "/cache/mdesc/5.0?id=" + item.itemId,
                                                           MediaPart::MobileDescription, kPageListKey, failures)));
    }
    // The generating service is asked only when the option is on and no pages came from the detail
    // service, whether it was skipped, failed or listed none. Its UTF-8 answer is converted to GBK
    // before the page list is read, and withoutImageSizes is applied only to the detail service's
    // list.
    if (options.generateMobile && pages.empty() && !services.mobileDesc.empty()) {
        const std::string answer =
            fetchText(services.mobileDesc + "/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%22" +
                          item.itemId + "%22%7D",
                      MediaPart::GeneratedMobile, kPageListKey, failures);
        pages = mobilePageList(text::utf8ToGbk(answer));
    }
    return pages;
}

} // namespace

DescriptionTexts fetchDescription(const DescriptionItem& item, const MobileDescriptionOptions& options,
                                  const DescriptionServices& services) {
    DescriptionTexts texts;
    texts.subtitle = subtitleOf(item.pageText, item.isMall);
    texts.description = pcDescription(item, services, texts.failures);
    // With removeMobile set, no mobile request is made and wireless_desc stays empty.
    if (!options.removeMobile) {
        texts.wireless_desc = wrapMobileDescription(mobilePages(item, options, services, texts.failures));
    }
    return texts;
}

} // namespace fenwright::media
