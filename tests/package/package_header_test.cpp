/*
 * Compares packageHeader for both layouts with headers typed out by hand, byte for byte. The five
 * layout has three lines: a version line, 51 column keys and 51 column titles. The four layout has
 * a single line of 46 titles.
 */
#include "package/package_header.h"

#include <gtest/gtest.h>

namespace fenwright::package {
namespace {

// Typed from Taobao Assistant's own import files, independently of the code's tables.
const std::string kExpected5 =
    "version 1.00,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n"
    "title,cid,seller_cids,stuff_status,location_state,location_city,item_type,price,auction_increment,num,"
    "valid_thru,freight_payer,post_fee,ems_fee,express_fee,has_invoice,has_warranty,approve_status,has_showcase,"
    "list_time,description,cateProps,postage_id,has_discount,modified,upload_fail_msg,picture_status,auction_point,"
    "picture,video,skuProps,inputPids,inputValues,outer_id,propAlias,auto_fill,num_id,local_cid,navigation_type,"
    "user_name,syncStatus,is_lighting_consigment,is_xinpin,foodparame,features,item_size,item_weight,wireless_desc,"
    "subtitle,input_custom_cpv,qualification\r\n"
    "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,运费承担,平邮,EMS,快递,"
    "发票,保修,放入仓库,橱窗推荐,开始时间,宝贝描述,宝贝属性,邮费模版ID,会员打折,修改时间,上传状态,图片状态,返点比例,"
    "新图片,视频,销售属性组合,用户输入ID串,用户输入名-值对,商家编码,销售属性别名,代充类型,数字ID,本地ID,宝贝分类,"
    "账户名称,宝贝状态,闪电发货,新品,食品专项,尺码库,物流体积,物流重量,无线详情,宝贝卖点,自定义属性值,商品资质\r\n";

// The four layout puts a blank after its last title, before CR LF, and has no wireless_desc
// column. The byte comparison holds the writer to that blank.
const std::string kExpected4 =
    "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,运费承担,平邮,EMS,快递,"
    "付款方式,支付宝,发票,保修,自动重发,放入仓库,橱窗推荐,开始时间,心情故事,宝贝描述,宝贝图片,宝贝属性,团购价,"
    "最小团购件数,邮费模版ID,会员打折,修改时间,上传状态,图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,"
    "用户输入名-值对,商家编码,销售属性别名,代充类型,宝贝编号,数字ID,宝贝链接 \r\n";

TEST(PackageHeader, MatchesTheAssistantHeadersByteForByte) {
    EXPECT_EQ(packageHeader(model::PackageLayout::Assistant5), kExpected5);
    EXPECT_EQ(packageHeader(model::PackageLayout::Assistant4), kExpected4);
}

// The version line holds 48 fields, "version 1.00" and 47 empty ones, which is fewer than the 51
// columns below it.
TEST(PackageHeader, FirstLineOfTheFiveLayoutHasFortySevenCommas) {
    const std::string header = packageHeader(model::PackageLayout::Assistant5);
    const std::string first = header.substr(0, header.find("\r\n"));
    EXPECT_EQ(first, "version 1.00" + std::string(47, ','));
}

} // namespace
} // namespace fenwright::package
