#include "media/description_fetch.h"

#include "media/content_quote.h"
#include "media/description_text.h"
#include "web/encoding.h"
#include "web/fetch.h"
#include "web/gbk_text.h"
#include "web/markers.h"

namespace fenwright::media {
namespace {

std::string fetchText(const std::string& url) {
    web::HttpRequestEx request;
    request.url = url;
    return web::fetchPageEx(request);
}

std::string pcDescription(const DescriptionItem& item, const DescriptionServices& services) {
    if (item.isMall) {
        // the page gives the address without scheme ("//dsc.taobaocdn.com/...")
        const std::string address =
            "http:" + web::trimBlanks(web::textBetween(item.pageText, "descUrl#引号:#引号", "#引号"));
        return web::textBetween(fetchText(address), "var desc='", "';");
    }
    if (services.mobileDetail.empty()) {
        return {};
    }
    return web::textBetween(fetchText(services.mobileDetail + "/cache/wdesc/5.0?id=" + item.itemId), "tfsContent : '",
                            "',");
}

std::string mobilePages(const DescriptionItem& item, const MobileDescriptionOptions& options,
                        const DescriptionServices& services) {
    std::string pages;
    if (!services.mobileDetail.empty()) {
        pages =
            withoutImageSizes(mobilePageList(fetchText(services.mobileDetail + "/cache/mdesc/5.0?id=" + item.itemId)));
    }
    if (options.generateMobile && pages.empty() && !services.mobileDesc.empty()) {
        const std::string answer =
            fetchText(services.mobileDesc + "/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%22" +
                      item.itemId + "%22%7D");
        pages = mobilePageList(web::utf8ToGbk(answer));
    }
    return pages;
}

} // namespace

DescriptionTexts fetchDescription(const DescriptionItem& item, const MobileDescriptionOptions& options,
                                  const DescriptionServices& services) {
    DescriptionTexts texts;
    texts.subtitle = subtitleOf(item.pageText, item.isMall);
    texts.description = withContentQuotes(pcDescription(item, services));
    if (!options.removeMobile) {
        texts.wireless_desc = wrapMobileDescription(mobilePages(item, options, services));
    }
    return texts;
}

} // namespace fenwright::media
