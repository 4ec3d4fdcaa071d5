/*
 * Gives the fixed form text that asks the publish service for a new item.
 */
#include "media/publish_form.h"

#include "text/gbk_text.h"

namespace fenwright::media {

std::string publishFormText() {
    // The values are already percent-escaped; the {token} placeholder is replaced by nothing,
    // leaving "_tb_token_=" as the last field.
    const std::string form =
        "func=publish&auction_type=b&catId=50010850&categoryId=50010850&fenxiaoProduct=&itemNumId=&isFirstPublish=1"
        "&auctionStatus=0&title=%E6%96%B0%E5%AE%9D%E8%B4%9D&subTitle=&auction.sellerCatIds=&buyNow=100.00"
        "&quantity=1&outer_id=&inventory_type=2&stuffStatus=5&globalStock=0&auction.locationProvince="
        "&auction.locationCity=&freight_payer=2&postages=&deliveryTime=&auction.validThru=7&inStock=false"
        "&auction.hasInvoice=false&auction.hasWarranty=false&auction.hasShowcase=false&auction.autoRepost=true"
        "&subStock=0&mainPicIndex=0&picUrl=&desc=&wirelessDesc=&event_submit_do_publish=anything&_tb_token_={token}";
    // the page's anti-forgery token is not known here; the service accepts the form without one
    return text::replaceAll(form, "{token}", "");
}

} // namespace fenwright::media
