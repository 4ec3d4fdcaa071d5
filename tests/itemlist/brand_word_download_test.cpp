/*
 * Tests BrandWordDownload, which fills a BrandWordList in the background from the simulator's
 * vendor host, and downloadBrandWords, which gives an empty list when there is no vendor or no
 * answer. The fixture points the network config at the simulator's CA file and resolve entries, so
 * requests to the sim hosts reach it.
 */
#include "app/brand_words.h"
#include "itemlist/brand_word_download.h"
#include "marketsim/catalogue.h"
#include "support/sim_fixture.h"
#include "web/net_config.h"

#include <gtest/gtest.h>

namespace fenwright::app {
namespace {

class ConcurrentBrandWordDownload : public ::testing::Test {
protected:
    ConcurrentBrandWordDownload() {
        web::setNetConfig(web::NetConfig{sim.server().caFile().string(), sim.server().resolveEntries()});
    }
    testsupport::SimFixture sim;
};

TEST_F(ConcurrentBrandWordDownload, FillsTheListInTheBackgroundOnce) {
    BrandWordList list;
    {
        itemlist::BrandWordDownload download(list);
        download.start(sim.roleUrl("vendor"));
        // The second start comes while the first download runs or has ended; the count below shows
        // it sends no second request.
        download.start(sim.roleUrl("vendor"));
        download.wait();
    }
    EXPECT_EQ(*list.words(), sim.server().catalogue().brandWords());
    int requests = 0;
    for (const marketsim::RecordedRequest& request : sim.server().requests()) {
        requests += request.target == "/move/pinpaici.php" ? 1 : 0;
    }
    EXPECT_EQ(requests, 1);
}

TEST_F(ConcurrentBrandWordDownload, NoVendorOrNoAnswerLeavesTheListEmpty) {
    EXPECT_TRUE(itemlist::downloadBrandWords("").empty());
    marketsim::CannedResponse closed;
    // The vendor host closes the connection without any answer; the list is left empty rather than
    // the download failing the test.
    closed.closeWithoutAnswer = true;
    sim.server().setCanned("vendor.sim.test", "/move/pinpaici.php", closed);
    BrandWordList list;
    itemlist::BrandWordDownload download(list);
    download.start(sim.roleUrl("vendor"));
    download.wait();
    EXPECT_TRUE(list.words()->empty());
}

} // namespace
} // namespace fenwright::app
