#pragma once

#include <array>
#include <string>
#include <string_view>

namespace fenwright::model {

// The texts of ItemRecord that the job keeps for the package, written once: the 33 column fields (named by their
// Taobao Assistant 5.X column keys), then `itemId` and `descriptionFolder`. The members, the table of record
// texts and everything derived from it (the journal's fields in this order, the package columns' fields) come
// from this list, so a text added here exists in all of them.
#define FENWRIGHT_ITEM_RECORD_TEXTS(X)                                                                                 \
    X(title)                                                                                                           \
    X(cid)                                                                                                             \
    X(seller_cids)                                                                                                     \
    X(location_state)                                                                                                  \
    X(location_city)                                                                                                   \
    X(price)                                                                                                           \
    X(num)                                                                                                             \
    X(valid_thru)                                                                                                      \
    X(freight_payer)                                                                                                   \
    X(post_fee)                                                                                                        \
    X(ems_fee)                                                                                                         \
    X(express_fee)                                                                                                     \
    X(has_warranty)                                                                                                    \
    X(list_time)                                                                                                       \
    X(modified)                                                                                                        \
    X(upload_fail_msg)                                                                                                 \
    X(features)                                                                                                        \
    X(item_size)                                                                                                       \
    X(item_weight)                                                                                                     \
    X(outer_id)                                                                                                        \
    X(num_id)                                                                                                          \
    X(qualification)                                                                                                   \
    X(skuProps)                                                                                                        \
    X(cateProps)                                                                                                       \
    X(inputPids)                                                                                                       \
    X(inputValues)                                                                                                     \
    X(propAlias)                                                                                                       \
    X(input_custom_cpv)                                                                                                \
    X(foodparame)                                                                                                      \
    X(description)                                                                                                     \
    X(wireless_desc)                                                                                                   \
    X(subtitle)                                                                                                        \
    X(picture)                                                                                                         \
    X(itemId)                                                                                                          \
    X(descriptionFolder)

// Everything collected for one item. Column fields carry the Taobao Assistant 5.X column keys; the 4.X row
// is filled from the same fields. All texts are GBK and raw: a double quote is one double quote and nothing is
// escaped for the CSV file, which only the package writer does. An item succeeds when `title` is not empty.
// `descriptionFolder` is the item's own folder of description images inside the package's image folder (GBK
// path; empty when none), kept so that an interrupted job knows which stored files belong to a finished item.
struct ItemRecord {
#define FENWRIGHT_DECLARE_TEXT(name) std::string name;
    FENWRIGHT_ITEM_RECORD_TEXTS(FENWRIGHT_DECLARE_TEXT)
#undef FENWRIGHT_DECLARE_TEXT

    // Not a column: kept with the texts above (the journal holds it). The documents an item's stages read live in
    // the item's working value, never in the row.
    bool isMall = false;
};

// One kept text of ItemRecord: its name (for a column field, the column key) and its member.
struct RecordText {
    std::string_view name;
    std::string ItemRecord::*member = nullptr;
};

// The kept texts in the order of FENWRIGHT_ITEM_RECORD_TEXTS.
inline constexpr std::array kRecordTexts = {
#define FENWRIGHT_RECORD_TEXT(name) RecordText{#name, &ItemRecord::name},
    FENWRIGHT_ITEM_RECORD_TEXTS(FENWRIGHT_RECORD_TEXT)
#undef FENWRIGHT_RECORD_TEXT
};

} // namespace fenwright::model
