#include "cli_fixture.h"
#include "marketsim/request_record.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fenwright::cli::testing {
namespace {

using marketsim::Catalogue;

const std::filesystem::path kExpected =
    std::filesystem::path(FENWRIGHT_SOURCE_DIR) / "tests/cli/wire/collect_and_crawl.txt";

class WireRecord : public CliEndToEnd {
protected:
    // The simulator's wire record of the requests since the last call, one text per request, the port as "PORT".
    std::vector<std::string> takeRequests() {
        std::vector<std::string> requests;
        for (const marketsim::RecordedRequest& request : sim.server().requests()) {
            std::string text = marketsim::wireRecord({request});
            const std::string from = ":" + port();
            for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
                text.replace(at, from.size(), ":PORT");
            }
            requests.push_back(text);
        }
        sim.server().clearRequests();
        return requests;
    }
    void run(const std::vector<std::string>& arguments) {
        const testsupport::ProcessResult result = cli(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    }
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Every request line and header line the programs send, byte for byte: a change of transport, connection
// handling or header assembly that alters the wire fails here. The two workers' requests are compared as a sorted
// set, since which worker asks first is not fixed; the crawl's and the intake's are in their order.
TEST_F(WireRecord, CrawlIntakeAndCollectSendExactlyTheRecordedRequests) {
    const std::string shop = "http://shop" + std::to_string(Catalogue::kShopOnePage) + ".sim.test:" + port() + "/";
    run({"add", "--mode", "shop", shop});
    const itemlist::ItemRow first = listRows().front();
    const std::uint64_t mallItem = catalogue().itemsOfShop(Catalogue::kMallShop).front().id;
    run({"add", "--mode", "single", sim.roleUrl("mallItem") + "/item.htm?id=" + std::to_string(mallItem)});
    std::vector<std::string> record = takeRequests();
    writeList({first, listRows().back()});
    run({"collect"});
    std::vector<std::string> collected = takeRequests();
    std::sort(collected.begin(), collected.end());
    record.insert(record.end(), collected.begin(), collected.end());
    std::string actual;
    for (const std::string& request : record) {
        actual += request;
    }

    const std::string expected = testsupport::TempDir::readFile(kExpected);
    if (actual != expected) {
        const std::filesystem::path written = std::filesystem::path(FENWRIGHT_BINARY_DIR) / "wire-record-actual.txt";
        std::ofstream(written, std::ios::binary) << actual;
        const std::vector<std::string> want = linesOf(expected);
        const std::vector<std::string> got = linesOf(actual);
        std::size_t line = 0;
        while (line < want.size() && line < got.size() && want[line] == got[line]) {
            ++line;
        }
        ADD_FAILURE() << "the wire record differs from " << kExpected << " at line " << line + 1
                      << ":\n  expected: " << (line < want.size() ? want[line] : "(end)")
                      << "\n  actual:   " << (line < got.size() ? got[line] : "(end)") << "\nwhole record in "
                      << written;
    }
}

} // namespace
} // namespace fenwright::cli::testing
