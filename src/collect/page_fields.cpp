/*
 * Reads an item's basic fields out of GBK page text by cutting text between fixed markers: title,
 * category id, certification code, location, price and stock. startRecord resets an ItemWork and
 * sets its fixed fields first. The read functions then fill fields from record.pageText and, for
 * items not from the mall, from record.dynamicText, both of which must already be set. Most fields
 * try fallback markers in turn when the first yields nothing.
 */
#include "collect/page_fields.h"

#include "text/encoding.h"
#include "text/gbk_text.h"
#include "text/markers.h"
#include "text/page_text.h"
#include "text/unescape.h"

#include <algorithm>
#include <utility>

namespace fenwright::collect {
namespace {

// The data form of the title sits after the page head, so the search starts at byte 5000 (1-based).
constexpr std::size_t kTitleDataFrom = 4999;
// A region's city part is cut to at most this many GBK characters.
constexpr std::size_t kMaxCityCharacters = 50;

// Replacements run in this order over the whole title, so "&amp;" goes first and "&amp;quot;"
// becomes "&quot;" and then, at the "&quot;" entry, one double quote.
constexpr std::pair<std::string_view, std::string_view> kTitleEntities[] = {
    {"&amp;", "&"},   {"&apos;", "'"},  {"&lt;", "<"},    {"&gt;", ">"},     {"&middot;", "·"},
    {"&rsquo;", "’"}, {"&mdash;", "—"}, {"&lsquo;", "‘"}, {"&quot;", "\""},  {"&ldquo;", "“"},
    {"&rdquo;", "”"}, {"&deg;", "°"},   {"&Omega;", "Ω"}, {"&plusmn;", "±"},
};

// Byte length of the first `characters` GBK characters of text.
std::size_t characterBytes(std::string_view text, std::size_t characters) {
    // Steps one GBK character at a time. The min clamps the result when a lead byte at the end
    // claims a second byte past the text.
    std::size_t at = 0;
    for (std::size_t n = 0; n < characters && at < text.size(); ++n) {
        at += text::gbkCharLength(text, at);
    }
    return std::min(at, text.size());
}

} // namespace

std::string pageTextFromBytes(std::string bytes) {
    return text::pageTextFromBody(bytes);
}

std::string decodeTitleEntities(std::string title) {
    for (const auto& [entity, replacement] : kTitleEntities) {
        title = text::replaceAll(title, entity, replacement);
    }
    return title;
}

std::string extractTitle(std::string_view pageText) {
    std::string title = text::textBetween(pageText, "<title>", "-淘宝网</title>");
    // The fallback runs only on pages longer than the offset, which keeps substr in range.
    if (title.empty() && pageText.size() > kTitleDataFrom) {
        title = text::textBetween(pageText.substr(kTitleDataFrom), "title#引号:#引号", "#引号");
    }
    return decodeTitleEntities(std::move(title));
}

bool pageCarriesItem(std::string_view pageText) {
    // the markers of price and seller, of both the mall's page and the other one
    static constexpr std::string_view kItemMarkers[] = {"reservePrice\":\"",
                                                        "current_price\" value=", "sellerId=", "wholeSibUrl"};
    if (!extractTitle(pageText).empty() || !extractCid(pageText).empty()) {
        return true;
    }
    return std::any_of(std::begin(kItemMarkers), std::end(kItemMarkers),
                       [pageText](std::string_view marker) { return text::containsText(pageText, marker, true); });
}

std::string extractCid(std::string_view pageText) {
    // The cid is the text from "item%5f" up to the next "&", else the data-catid attribute value.
    std::string cid = text::textBetween(pageText, "item%5f", "&");
    if (cid.empty()) {
        cid = text::textBetween(pageText, "data-catid=#引号", "#引号");
    }
    return cid;
}

std::string extractQualification(std::string_view pageText) {
    if (!text::containsText(pageText, "CCC证书编号:")) {
        return {};
    }
    // The code is wrapped in a URL-encoded JSON object under var_org_auth_tri_c_code. If the
    // marker is present but the code is not, an empty code is wrapped.
    const std::string code = text::textBetween(pageText, "?wd=", "&ac=");
    return "%7B%20%22var_org_auth_tri_c_code%22%20%3A%20%22" + code + "%22%20%7D";
}

void startRecord(ItemWork& record, std::string_view itemId) {
    // The full reset keeps no field of a previous item. num_id repeats the id, and outer_id is "t"
    // plus the id.
    record = ItemWork{};
    record.itemId = std::string(itemId);
    record.num_id = record.itemId;
    record.outer_id = "t" + record.itemId;
    record.valid_thru = "7";
    record.freight_payer = "0";
    record.has_warranty = "0";
    record.upload_fail_msg = "200";
}

Region splitRegion(std::string_view region) {
    // These two provinces have three-character names, and every other region gives its first two
    // characters to the state. For example, "浙江杭州" gives state "浙江" and city "杭州", and "上海" gives
    // an empty city that then takes "上海".
    const bool threeCharacterProvince = text::containsText(region, "黑龙江") || text::containsText(region, "内蒙古");
    const std::size_t stateBytes = characterBytes(region, threeCharacterProvince ? 3 : 2);
    Region result;
    result.state = std::string(region.substr(0, stateBytes));
    const std::string_view rest = region.substr(stateBytes);
    result.city = std::string(rest.substr(0, characterBytes(rest, kMaxCityCharacters)));
    if (result.city.empty()) {
        result.city = result.state;
    }
    return result;
}

void readMallBasics(ItemWork& record) {
    const Region region = splitRegion(text::textBetween(record.pageText, "region#引号 value=#引号", "#引号"));
    record.location_state = region.state;
    record.location_city = region.city;
    record.price = text::textBetween(record.pageText, "reservePrice#引号:#引号", "#引号");
    record.num = text::textBetween(record.pageText, "quantity#引号:", ",");
}

void readOtherBasics(ItemWork& record) {
    // For these items the region comes from the dynamic data: the unescaped sendCity, else the
    // location:'…' value.
    std::string region = text::jsUnescape(text::textBetween(record.dynamicText, "sendCity#引号:#引号", "#引号"));
    if (region.empty()) {
        region = text::textBetween(record.dynamicText, "location:'", "'");
    }
    const Region cut = splitRegion(region);
    record.location_state = cut.state;
    record.location_city = cut.city;
    record.price = text::textBetween(record.pageText, "current_price#引号 value= #引号", "#引号");
    // Stock is tried under two fixed runs of blanks (8, then 36), then as sellableQuantity.
    record.num = text::textBetween(record.dynamicText, "stock#引号:        #引号", "#引号");
    if (record.num.empty()) {
        record.num = text::textBetween(record.dynamicText, "stock#引号:" + std::string(36, ' ') + "#引号", "#引号");
    }
    if (record.num.empty()) {
        record.num = text::textBetween(record.dynamicText, "sellableQuantity#引号:", ",");
    }
}

} // namespace fenwright::collect
