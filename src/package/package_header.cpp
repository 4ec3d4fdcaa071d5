#include "package/package_header.h"

#include <array>
#include <string_view>

namespace fenwright::package {
namespace {

constexpr std::array<std::string_view, 51> kKeys5 = {
    "title",
    "cid",
    "seller_cids",
    "stuff_status",
    "location_state",
    "location_city",
    "item_type",
    "price",
    "auction_increment",
    "num",
    "valid_thru",
    "freight_payer",
    "post_fee",
    "ems_fee",
    "express_fee",
    "has_invoice",
    "has_warranty",
    "approve_status",
    "has_showcase",
    "list_time",
    "description",
    "cateProps",
    "postage_id",
    "has_discount",
    "modified",
    "upload_fail_msg",
    "picture_status",
    "auction_point",
    "picture",
    "video",
    "skuProps",
    "inputPids",
    "inputValues",
    "outer_id",
    "propAlias",
    "auto_fill",
    "num_id",
    "local_cid",
    "navigation_type",
    "user_name",
    "syncStatus",
    "is_lighting_consigment",
    "is_xinpin",
    "foodparame",
    "features",
    "item_size",
    "item_weight",
    "wireless_desc",
    "subtitle",
    "input_custom_cpv",
    "qualification",
};

constexpr std::array<std::string_view, 51> kTitles5 = {
    "宝贝名称",     "宝贝类目",     "店铺类目",
    "新旧程度",     "省",           "城市",
    "出售方式",     "宝贝价格",     "加价幅度",
    "宝贝数量",     "有效期",       "运费承担",
    "平邮",         "EMS",          "快递",
    "发票",         "保修",         "放入仓库",
    "橱窗推荐",     "开始时间",     "宝贝描述",
    "宝贝属性",     "邮费模版ID",   "会员打折",
    "修改时间",     "上传状态",     "图片状态",
    "返点比例",     "新图片",       "视频",
    "销售属性组合", "用户输入ID串", "用户输入名-值对",
    "商家编码",     "销售属性别名", "代充类型",
    "数字ID",       "本地ID",       "宝贝分类",
    "账户名称",     "宝贝状态",     "闪电发货",
    "新品",         "食品专项",     "尺码库",
    "物流体积",     "物流重量",     "无线详情",
    "宝贝卖点",     "自定义属性值", "商品资质",
};

constexpr std::array<std::string_view, 46> kTitles4 = {
    "宝贝名称", "宝贝类目",     "店铺类目",     "新旧程度",        "省",           "城市",
    "出售方式", "宝贝价格",     "加价幅度",     "宝贝数量",        "有效期",       "运费承担",
    "平邮",     "EMS",          "快递",         "付款方式",        "支付宝",       "发票",
    "保修",     "自动重发",     "放入仓库",     "橱窗推荐",        "开始时间",     "心情故事",
    "宝贝描述", "宝贝图片",     "宝贝属性",     "团购价",          "最小团购件数", "邮费模版ID",
    "会员打折", "修改时间",     "上传状态",     "图片状态",        "返点比例",     "新图片",
    "视频",     "销售属性组合", "用户输入ID串", "用户输入名-值对", "商家编码",     "销售属性别名",
    "代充类型", "宝贝编号",     "数字ID",       "宝贝链接",
};

template <std::size_t N>
std::string joinLine(const std::array<std::string_view, N>& names) {
    std::string line;
    for (std::size_t i = 0; i < N; ++i) {
        if (i != 0) {
            line += ',';
        }
        line += names[i];
    }
    return line;
}

} // namespace

std::string packageHeader(model::PackageLayout layout) {
    if (layout == model::PackageLayout::Assistant4) {
        // Taobao Assistant 4.X expects a blank after the last title
        return joinLine(kTitles4) + " \r\n";
    }
    return "version 1.00" + std::string(47, ',') + "\r\n" + joinLine(kKeys5) + "\r\n" + joinLine(kTitles5) + "\r\n";
}

} // namespace fenwright::package
