/*
 * Fetches the category services of the simulated server and checks what they answer. It covers the
 * property document of a small category, a large document that a second host also serves gzipped,
 * and an archive download that depends on a dated token.
 */
#include "marketsim/category_archive_token.h"
#include "marketsim/server.h"
#include "marketsim/showcase.h"
#include "support/http_probe.h"
#include "text/encoding.h"
#include "web/gzip.h"

#include <gtest/gtest.h>

// The category services answer documents in the shape the collector searches.
namespace {

using fenwright::testsupport::probe;
using fenwright::testsupport::ProbeOptions;

class CategoryPages : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }
    fenwright::testsupport::ProbeResult fetch(const std::string& host, const std::string& path) {
        return probe(server.baseUrl(host) + path, ProbeOptions().withResolve(server.resolveEntries()));
    }
    marketsim::Server server;
};

// The property document must be compact, with no space anywhere, and its objects must list their
// keys in alphabetical order.
TEST_F(CategoryPages, DocumentHoldsTheThreeObjectShapesWithSortedKeys) {
    const auto answer = fetch("apitools.sim.test", "/apitools/ajax_props.do?act=props&cid=7000001");
    ASSERT_EQ(answer.status, 200);
    const std::string document = fenwright::text::utf8ToGbk(answer.body);
    for (const std::string fragment : {
             R"({"is_color_prop":true,"is_enum_prop":true,"is_input_prop":false,"is_item_prop":false,)"
             R"("is_key_prop":false,"is_sale_prop":true,"multi":true,"must":false,"name":"颜色分类",)",
             R"("name":"款式","parent_pid":20000,"parent_vid":4400101,"pid":30002,)",
             R"({"name_alias":"Nike\/耐克","pid":20000,"prop_name":"品牌","sort_order":2,"status":"normal",)"
             R"("vid":4400100})",
         }) {
        EXPECT_NE(document.find(fragment), std::string::npos) << fragment;
    }
    EXPECT_EQ(document.find(' '), std::string::npos);
}

TEST_F(CategoryPages, LargeDocumentAndTheGzipService) {
    const auto large = fetch("apitools.sim.test", "/apitools/ajax_props.do?act=props&cid=7000004");
    // Category 7000004 answers a document of at least two million bytes.
    EXPECT_GE(large.body.size(), 2'000'000u);
    const auto service = fetch("catdata.sim.test", "/cat2.aspx?cid=7000004");
    // The second service answers the same document converted to GBK and gzipped, so unpacking it
    // gives the GBK form of the first answer.
    EXPECT_EQ(fenwright::web::gunzipBytes(service.body), fenwright::text::utf8ToGbk(large.body));
}

TEST_F(CategoryPages, ArchiveNeedsATokenOfTheseDays) {
    const auto wrong =
        fetch("vendor.sim.test", "/qmtx_api/down.php?un=" + marketsim::archiveTokenOf("7000001.txt.zip", "19991231"));
    EXPECT_EQ(wrong.status, 404);
    EXPECT_EQ(fetch("vendor.sim.test", "/qmtx_api/down.php?un=zz").status, 404);
}

} // namespace
