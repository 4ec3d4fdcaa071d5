/*
 * Defines the two package layouts as constant tables of columns and turns an ItemRecord into their
 * field values. Each column gets its value in one of three ways: from a record text found by name
 * at compile time, from a function given the record and the mall item host, or from a constant.
 * Column::valueOf tries them in that order. packageColumns picks the 4.X table for Assistant4 and
 * the 5.X table for any other layout.
 */
#include "model/package_columns.h"

#include <array>
#include <stdexcept>

namespace fenwright::model {
namespace {

constexpr FieldForm kBare = FieldForm::bare;
constexpr FieldForm kQuoted = FieldForm::quoted;

// The record text named `key`. Evaluated while the constant tables below are compiled, so a key that names no
// record text stops the build at the throw.
constexpr std::string ItemRecord::*recordTextNamed(std::string_view key) {
    for (const RecordText& text : kRecordTexts) {
        if (text.name == key) {
            return text.member;
        }
    }
    throw std::logic_error("a column's key names no text of ItemRecord");
}

// Each of the three makers leaves the other two sources null or empty, so valueOf uses exactly the
// one given.
constexpr Column fromRecord(std::string_view key, std::string_view title, FieldForm form) {
    return {key, title, form, recordTextNamed(key), nullptr, {}};
}

constexpr Column madeOf(std::string_view key, std::string_view title, FieldForm form, MakeField make) {
    return {key, title, form, nullptr, make, {}};
}

constexpr Column fixed(std::string_view key, std::string_view title, FieldForm form, std::string_view value) {
    return {key, title, form, nullptr, nullptr, value};
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string inputValuesField(const ItemRecord& r, std::string_view) {
    return replaceAliasEntities(r.inputValues);
}

std::string propAliasField(const ItemRecord& r, std::string_view) {
    return replaceAliasEntities(r.propAlias);
}

// Taobao Assistant 4.X reads the alias list only with a closing ";".
std::string propAliasField4(const ItemRecord& r, std::string_view) {
    // For "a:b;c:d" this gives "a:b;c:d;".
    return replaceAliasEntities(r.propAlias) + ";";
}

std::string itemIdField(const ItemRecord& r, std::string_view) {
    return r.itemId;
}

// The 4.X link always points at the mall item host, also for items that are not mall items.
std::string itemLinkField(const ItemRecord& r, std::string_view mallItemHost) {
    return plainHttpAddress(mallItemHost) + "/item.htm?id=" + r.itemId + "&";
}

// A fixed column whose key also names a record text (seller_cids, post_fee, list_time, features
// and others) writes its constant, not the record's value.
constexpr std::array<Column, 51> kColumns5 = {
    fromRecord("title", "宝贝名称", kQuoted),
    fromRecord("cid", "宝贝类目", kBare),
    fixed("seller_cids", "店铺类目", kQuoted, ""),
    fixed("stuff_status", "新旧程度", kBare, "1"),
    fromRecord("location_state", "省", kQuoted),
    fromRecord("location_city", "城市", kQuoted),
    fixed("item_type", "出售方式", kBare, "1"),
    fromRecord("price", "宝贝价格", kBare),
    fixed("auction_increment", "加价幅度", kBare, "0"),
    fromRecord("num", "宝贝数量", kBare),
    fromRecord("valid_thru", "有效期", kBare),
    fromRecord("freight_payer", "运费承担", kBare),
    fixed("post_fee", "平邮", kBare, ""),
    fixed("ems_fee", "EMS", kBare, ""),
    fixed("express_fee", "快递", kBare, ""),
    fixed("has_invoice", "发票", kBare, "0"),
    fromRecord("has_warranty", "保修", kBare),
    fixed("approve_status", "放入仓库", kBare, "1"),
    fixed("has_showcase", "橱窗推荐", kBare, "0"),
    fixed("list_time", "开始时间", kQuoted, ""),
    fromRecord("description", "宝贝描述", kQuoted),
    fromRecord("cateProps", "宝贝属性", kQuoted),
    fixed("postage_id", "邮费模版ID", kBare, "0"),
    fixed("has_discount", "会员打折", kBare, "0"),
    fixed("modified", "修改时间", kQuoted, ""),
    fromRecord("upload_fail_msg", "上传状态", kBare),
    fixed("picture_status", "图片状态", kBare, ""),
    fixed("auction_point", "返点比例", kBare, "0"),
    fromRecord("picture", "新图片", kQuoted),
    fixed("video", "视频", kQuoted, ""),
    fromRecord("skuProps", "销售属性组合", kQuoted),
    fromRecord("inputPids", "用户输入ID串", kQuoted),
    madeOf("inputValues", "用户输入名-值对", kQuoted, inputValuesField),
    fromRecord("outer_id", "商家编码", kQuoted),
    madeOf("propAlias", "销售属性别名", kQuoted, propAliasField),
    fixed("auto_fill", "代充类型", kBare, "0"),
    fromRecord("num_id", "数字ID", kBare),
    fixed("local_cid", "本地ID", kBare, "0"),
    fixed("navigation_type", "宝贝分类", kBare, "2"),
    fixed("user_name", "账户名称", kBare, ""),
    fixed("syncStatus", "宝贝状态", kBare, "1"),
    fixed("is_lighting_consigment", "闪电发货", kBare, "0"),
    fixed("is_xinpin", "新品", kBare, "0"),
    fromRecord("foodparame", "食品专项", kBare),
    fixed("features", "尺码库", kQuoted, ""),
    fixed("item_size", "物流体积", kBare, ""),
    fixed("item_weight", "物流重量", kBare, ""),
    fromRecord("wireless_desc", "无线详情", kQuoted),
    fromRecord("subtitle", "宝贝卖点", kQuoted),
    fromRecord("input_custom_cpv", "自定义属性值", kQuoted),
    fromRecord("qualification", "商品资质", kQuoted),
};

// Same fields, other constants: the 4.X layout has its own columns for payment, group buying and the link.
constexpr std::array<Column, 46> kColumns4 = {
    fromRecord("title", "宝贝名称", kQuoted),
    fromRecord("cid", "宝贝类目", kBare),
    fixed("seller_cids", "店铺类目", kQuoted, ""),
    fixed("stuff_status", "新旧程度", kBare, "0"),
    fromRecord("location_state", "省", kQuoted),
    fromRecord("location_city", "城市", kQuoted),
    fixed("item_type", "出售方式", kQuoted, "1"),
    fromRecord("price", "宝贝价格", kBare),
    fixed("auction_increment", "加价幅度", kBare, "0"),
    fromRecord("num", "宝贝数量", kBare),
    fromRecord("valid_thru", "有效期", kBare),
    fromRecord("freight_payer", "运费承担", kBare),
    fixed("post_fee", "平邮", kBare, ""),
    fixed("ems_fee", "EMS", kBare, ""),
    fixed("express_fee", "快递", kBare, ""),
    fixed("", "付款方式", kBare, ""),
    fixed("", "支付宝", kBare, ""),
    fixed("has_invoice", "发票", kBare, "0"),
    fromRecord("has_warranty", "保修", kBare),
    fixed("", "自动重发", kBare, "1"),
    fixed("approve_status", "放入仓库", kBare, "0"),
    fixed("has_showcase", "橱窗推荐", kBare, "1"),
    fixed("list_time", "开始时间", kQuoted, ""),
    fixed("", "心情故事", kBare, ""),
    fromRecord("description", "宝贝描述", kQuoted),
    fixed("", "宝贝图片", kBare, ""),
    fromRecord("cateProps", "宝贝属性", kQuoted),
    fixed("", "团购价", kBare, ""),
    fixed("", "最小团购件数", kBare, ""),
    fixed("postage_id", "邮费模版ID", kBare, "0"),
    fixed("has_discount", "会员打折", kBare, "0"),
    fixed("modified", "修改时间", kQuoted, ""),
    fromRecord("upload_fail_msg", "上传状态", kBare),
    fixed("picture_status", "图片状态", kBare, ""),
    fixed("auction_point", "返点比例", kBare, "0"),
    fromRecord("picture", "新图片", kQuoted),
    fixed("video", "视频", kQuoted, ""),
    fromRecord("skuProps", "销售属性组合", kQuoted),
    fromRecord("inputPids", "用户输入ID串", kQuoted),
    madeOf("inputValues", "用户输入名-值对", kQuoted, inputValuesField),
    fromRecord("outer_id", "商家编码", kQuoted),
    madeOf("propAlias", "销售属性别名", kQuoted, propAliasField4),
    fixed("auto_fill", "代充类型", kBare, "0"),
    madeOf("", "宝贝编号", kQuoted, itemIdField),
    fromRecord("num_id", "数字ID", kBare),
    madeOf("", "宝贝链接", kQuoted, itemLinkField),
};

} // namespace

std::string Column::valueOf(const ItemRecord& record, std::string_view mallItemHost) const {
    // make wins over field, and field over constant; a column with neither gives its constant,
    // which may be empty.
    if (make != nullptr) {
        return make(record, mallItemHost);
    }
    if (field != nullptr) {
        return record.*field;
    }
    return std::string(constant);
}

std::span<const Column> packageColumns(PackageLayout layout) {
    // Any layout other than Assistant4 gets the 5.X columns.
    if (layout == PackageLayout::Assistant4) {
        return kColumns4;
    }
    return kColumns5;
}

std::string replaceAliasEntities(std::string text) {
    // "&quot;" becomes two single quotes: "a&quot;b&lt;c" turns into "a''b<c".
    replaceAll(text, "&quot;", "''");
    replaceAll(text, "&lt;", "<");
    replaceAll(text, "&gt;", ">");
    return text;
}

std::string plainHttpAddress(std::string_view host) {
    constexpr std::string_view kHttps = "https://";
    if (host.substr(0, kHttps.size()) == kHttps) {
        return "http://" + std::string(host.substr(kHttps.size()));
    }
    if (host.substr(0, 7) == "http://") {
        return std::string(host);
    }
    return "http://" + std::string(host);
}

} // namespace fenwright::model
