/*
 * Builds the two follow-up requests made for an item once its page text is read: the dynamic data
 * request and the mobile detail request. The dynamic address comes from the page itself; for a
 * mall item it is composed from the item id and the seller id found in the page. wantsDynamicData
 * decides whether that request is made at all. Each builder leaves the url empty when a host or
 * address is missing, and the caller reads an empty url as "skip this request".
 */
#include "collect/item_documents.h"

#include "collect/host_address.h"
#include "text/gbk_text.h"
#include "text/markers.h"

namespace fenwright::collect {
namespace {

constexpr const char* kMallModules = "&modules=dynStock,qrcode,viewer,price,contract,duty,xmpPromotion,delivery,"
                                     "sellerDetail,activity,fqg,zjys,coupon,couponActivity,soldQuantity";

// The address is tried in order: mall items get the composed address, other items the page's
// wholeSibUrl value, then the page path after the detailSkip host; empty when none of these is
// found.
std::string dynamicDataAddress(const ItemWork& record, const app::Hosts& hosts) {
    const std::string detailSkip = withScheme(hosts.detailSkip, "https");
    if (record.isMall) {
        return detailSkip + "/service/getData/1/p1/item/detail/sib.htm?itemId=" + record.itemId +
               "&sellerId=" + text::textBetween(record.pageText, "sellerId=", "&") + kMallModules;
    }
    const std::string whole = text::textBetween(record.pageText, "wholeSibUrl      : '", "'");
    if (!whole.empty()) {
        // Only "https:" is put in front, so the page's value is used as a scheme-relative address.
        return "https:" + whole;
    }
    const std::string path = text::textBetween(record.pageText, "//" + hostName(hosts.detailSkip) + "/", "'");
    if (path.empty() || detailSkip.empty()) {
        return {};
    }
    return detailSkip + "/" + path;
}

} // namespace

bool wantsDynamicData(const ItemWork& record, bool discountOption) {
    // True for every non-mall item, and for mall items only with the discount option.
    return !record.isMall || discountOption;
}

web::HttpRequest dynamicDataRequest(const ItemWork& record, const app::Hosts& hosts) {
    web::HttpRequest request;
    request.url = dynamicDataAddress(record, hosts);
    // The Host header always names the detailSkip host, even when the url came from wholeSibUrl.
    request.headers = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                      "Referer: " +
                      withScheme(hosts.item, "https") + "/item.htm?id=" + record.itemId +
                      "\r\n"
                      "User-Agent: Mozilla/4.0\r\n"
                      "Host: " +
                      hostAuthority(hosts.detailSkip) +
                      "\r\n"
                      "Pragma: no-cache";
    return request;
}

web::HttpRequestEx mobileDetailRequest(const ItemWork& record, const app::Hosts& hosts) {
    web::HttpRequestEx request;
    request.url = withScheme(hosts.mobileDetail, "http");
    // With no mobile detail host the url stays empty, and the mobile stage then skips the request.
    if (!request.url.empty()) {
        request.url += "/cache/wdetail/5.0/?id=" + record.itemId;
    }
    return request;
}

} // namespace fenwright::collect
