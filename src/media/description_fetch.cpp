#include "media/description_fetch.h"

#include "media/description_text.h"
#include "web/encoding.h"
#include "web/fetch.h"
#include "web/fetch_result.h"
#include "web/gbk_text.h"
#include "web/markers.h"

#include <utility>
#include <vector>

namespace fenwright::media {
namespace {

// The answer at `url`, or empty when the request failed; the failure's cause goes to `failures` with what it cost.
std::string fetchText(const std::string& url, const char* what, std::vector<std::string>& failures,
                      bool fromPage = false) {
    web::HttpRequestEx request;
    request.url = url;
    request.fromPage = fromPage;
    web::FetchResult result = web::fetchPageExResult(request);
    if (!result.ok()) {
        failures.push_back(std::string(what) + "未取到：" + web::describeFailure(result));
        return {};
    }
    return std::move(result.body);
}

std::string pcDescription(const DescriptionItem& item, const DescriptionServices& services,
                          std::vector<std::string>& failures) {
    if (item.isMall) {
        // the page gives the address without scheme ("//dsc.taobaocdn.com/...")
        const std::string address = web::trimBlanks(web::textBetween(item.pageText, "descUrl#引号:#引号", "#引号"));
        if (address.empty()) {
            return {};
        }
        return web::textBetween(fetchText("http:" + address, "描述", failures, true), "var desc='", "';");
    }
    if (services.mobileDetail.empty()) {
        return {};
    }
    return web::textBetween(fetchText(services.mobileDetail + "/cache/wdesc/5.0?id=" + item.itemId, "描述", failures),
                            "tfsContent : '", "',");
}

std::string mobilePages(const DescriptionItem& item, const MobileDescriptionOptions& options,
                        const DescriptionServices& services, std::vector<std::string>& failures) {
    std::string pages;
    if (!services.mobileDetail.empty()) {
        pages = withoutImageSizes(mobilePageList(
            fetchText(services.mobileDetail + "/cache/mdesc/5.0?id=" + item.itemId, "手机描述", failures)));
    }
    if (options.generateMobile && pages.empty() && !services.mobileDesc.empty()) {
        const std::string answer =
            fetchText(services.mobileDesc + "/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%22" +
                          item.itemId + "%22%7D",
                      "生成的手机描述", failures);
        pages = mobilePageList(web::utf8ToGbk(answer));
    }
    return pages;
}

} // namespace

DescriptionTexts fetchDescription(const DescriptionItem& item, const MobileDescriptionOptions& options,
                                  const DescriptionServices& services) {
    DescriptionTexts texts;
    texts.subtitle = subtitleOf(item.pageText, item.isMall);
    texts.description = pcDescription(item, services, texts.failures);
    if (!options.removeMobile) {
        texts.wireless_desc = wrapMobileDescription(mobilePages(item, options, services, texts.failures));
    }
    return texts;
}

} // namespace fenwright::media
