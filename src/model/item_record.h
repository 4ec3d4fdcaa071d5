#pragma once

#include <string>

namespace fenwright::model {

// Everything collected for one item. Column fields carry the Taobao Assistant 5.X column keys; the 4.X row
// is filled from the same fields. All texts are GBK and raw: a double quote is one double quote and nothing is
// escaped for the CSV file, which only the package writer does. An item succeeds when `title` is not empty.
struct ItemRecord {
    std::string title;
    std::string cid;
    std::string seller_cids;
    std::string location_state;
    std::string location_city;
    std::string price;
    std::string num;
    std::string valid_thru;
    std::string freight_payer;
    std::string post_fee;
    std::string ems_fee;
    std::string express_fee;
    std::string has_warranty;
    std::string list_time;
    std::string modified;
    std::string upload_fail_msg;
    std::string features;
    std::string item_size;
    std::string item_weight;
    std::string outer_id;
    std::string num_id;
    std::string qualification;
    std::string skuProps;
    std::string cateProps;
    std::string inputPids;
    std::string inputValues;
    std::string propAlias;
    std::string input_custom_cpv;
    std::string foodparame;
    std::string description;
    std::string wireless_desc;
    std::string subtitle;
    std::string picture;

    // Working fields, not columns. The job keeps `itemId` with the columns until the package is written and
    // drops the rest (dropWorkingDocuments).
    std::string itemId;
    bool isMall = false;
    std::string pageText;
    std::string dynamicText;
    std::string mobileDetailText;
    std::string propsText;
    std::string salePidVids;
    std::string brandValue;
    std::string categoryData;
    // The item's own folder of description images inside the package's image folder (GBK path); empty when none.
    // Kept with the columns, so an interrupted job knows which stored files belong to a finished item.
    std::string descriptionFolder;
};

// Empties the working documents (pages, answers, category data) of a record the job keeps for the package; the
// columns and `itemId` stay.
void dropWorkingDocuments(ItemRecord& record);

} // namespace fenwright::model
