// The real fenwright-cli collecting an item whose pages name pictures and descriptions on the seller's own network,
// in every spelling of an address: nothing connects to them, while the simulator's own pictures still load. Runs in
// a network namespace of its own that holds loopback alone, so a fault cannot send a packet off loopback.
#include "itemlist/list_file.h"
#include "marketsim/catalogue.h"
#include "marketsim/roles.h"
#include "support/loopback_namespace.h"
#include "support/sim_fixture.h"
#include "web/fetch.h"
#include "web/net_config.h"

#include <gtest/gtest.h>

#if defined(FENWRIGHT_CLI_PATH)

namespace fenwright::e2e {
namespace {

using testsupport::CountingListener;

// Every occurrence of `from` in text replaced by the spellings in turn.
std::string spreadOver(std::string text, const std::string& from, const std::vector<std::string>& spellings) {
    // Each occurrence found is replaced by spellings[turn % size], so with the ten spellings below
    // the 1st, 11th and 21st mentions get the first spelling. The spellings must not be empty, or
    // the modulo divides by zero.
    std::size_t turn = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        const std::string& to = spellings[turn++ % spellings.size()];
        text.replace(at, from.size(), to);
        // Searching again from past the inserted text matters because imageHost is itself one of
        // the spellings. Searching from the old position would find it again and loop forever.
        at += to.size();
    }
    return text;
}

TEST(PageAddressesInNamespace, PicturesAndDescriptionsOnTheSellersNetworkAreNeverFetched) {
    // Outside the namespace this test only skips.
    // PageAddresses.TheNamespaceTestPassesWithLoopbackAlone reruns it inside.
    if (!testsupport::inOwnNetworkNamespace()) {
        GTEST_SKIP() << "runs inside its own network namespace, started by PageAddresses";
    }
    // The listeners below bind to these addresses, one of each private, carrier, link-local and
    // unique-local kind.
    ASSERT_TRUE(testsupport::prepareLoopback({"10.9.8.7", "192.168.77.1", "100.64.0.1", "169.254.169.254", "fd00::7"}));
    // A complete HTTP reply, so any connection the program opens gets an answer and is counted.
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    const CountingListener privateHost("10.9.8.7", ok);
    // Every listener shares the first one's port, so the single suffix p fits every spelling.
    const unsigned short port = privateHost.port();
    const CountingListener home("192.168.77.1", ok, port);
    const CountingListener carrier("100.64.0.1", ok, port);
    const CountingListener metadata("169.254.169.254", ok, port);
    const CountingListener uniqueLocal("fd00::7", ok, port);
    const std::string p = ":" + std::to_string(port);

    testsupport::SimFixture sim;
    web::setNetConfig({sim.server().caFile().string(), sim.server().resolveEntries()});
    const std::string imageHost = "img.sim.test:" + std::to_string(sim.server().port());
    // the simulator's own picture host stays in the turn: pictures from a loopback page on loopback still load
    const std::vector<std::string> spellings = {
        "10.9.8.7" + p, "192.168.77.1" + p,      "100.64.0.1" + p, "169.254.169.254" + p, "[fd00::7]" + p,
        imageHost,      "[::ffff:10.9.8.7]" + p, "0x0a090807" + p, "x@10.9.8.7" + p,      "012.011.010.07" + p};
    marketsim::Item item;
    // If no candidate qualifies, item stays default-constructed.
    for (const marketsim::Item& candidate : sim.server().catalogue().itemsOfShop(marketsim::Catalogue::kShopOnePage)) {
        if (candidate.id % 4 != 3) {
            item = candidate;
            break;
        }
    }
    const std::string id = std::to_string(item.id);
    struct Document {
        const char* role;
        const char* path;
    };
    // Each page is fetched from the simulator directly. Every mention of the picture host is
    // rewritten across the spellings, and the result is served back as a canned reply on that
    // role's host.
    for (const Document& document : {Document{"item", "/item.htm"}, Document{"mobileDetail", "/cache/wdesc/5.0"},
                                     Document{"mobileDetail", "/cache/mdesc/5.0"}}) {
        SCOPED_TRACE(document.path);
        const web::FetchResult original =
            web::fetchPageResult({.url = sim.roleUrl(document.role) + document.path + "?id=" + id});
        ASSERT_TRUE(original.ok());
        // Without a mention of imageHost, spreadOver would leave the page unchanged and the test
        // would prove nothing.
        ASSERT_NE(original.body.find(imageHost), std::string::npos);
        marketsim::CannedResponse changed;
        changed.body = spreadOver(original.body, imageHost, spellings);
        sim.server().setCanned(marketsim::hostOfRole(document.role), document.path, changed);
    }
    // The program under test must get its settings from the data dir, not from this process.
    // Clearing the requests leaves only the program's own requests in the record.
    web::setNetConfig({});
    sim.server().clearRequests();

    const std::filesystem::path list = sim.dataDir() / "list.txt";
    itemlist::writeListFile(list, {{item.title, "", "http://x/item.htm?id=" + id, id}});
    const auto result = sim.run(FENWRIGHT_CLI_PATH,
                                {"--data-dir", sim.dataDir().string(), "collect", "--list", list.string(), "--out",
                                 (sim.dataDir() / "out" / "package.csv").string()},
                                testsupport::ProcessOptions().withTimeout(std::chrono::minutes(3)));
    ASSERT_FALSE(result.timedOut) << result.out << result.err;
    // Any connection at all to a seller-network address fails the test, whatever was sent.
    for (const CountingListener* listener : {&privateHost, &home, &carrier, &metadata, &uniqueLocal}) {
        EXPECT_EQ(listener->connections(), 0) << listener->url() << "\n" << result.out;
    }
    std::size_t pictures = 0;
    // At least one request to img.sim.test shows that the simulator's spelling among the others
    // still loaded pictures.
    for (const marketsim::RecordedRequest& request : sim.server().requests()) {
        pictures += request.host == "img.sim.test" ? 1 : 0;
    }
    EXPECT_GT(pictures, 0u) << result.out;
}

TEST(PageAddresses, TheNamespaceTestPassesWithLoopbackAlone) {
    if (testsupport::inOwnNetworkNamespace()) {
        GTEST_SKIP() << "already inside the namespace";
    }
    // No result means unshare was refused, which is a reason to skip, not to fail.
    const auto run = testsupport::runInOwnNetworkNamespace("PageAddressesInNamespace.*");
    if (!run) {
        GTEST_SKIP() << "unshare -rn is not permitted here";
    }
    EXPECT_EQ(run->exitCode, 0) << run->out << run->err;
    // An inner skip would print zero passed tests. Matching "1 test" therefore proves the inner
    // test really ran and passed.
    EXPECT_NE(run->out.find("[  PASSED  ] 1 test"), std::string::npos) << run->out;
}

} // namespace
} // namespace fenwright::e2e

#endif
