/*
 * Drives a CollectionJob over the staged pipeline against the market simulator, with the
 * dynamic-data service scripted either never to answer or to answer slowly. SimJob builds each
 * run: it installs the canned answer, points the network config at the simulator's CA file and
 * resolve entries, and fills a list with four items. Each test detects that both workers are
 * inside a normal item by counting requests to the dynamic-data path. The stop test checks that
 * the job ends within seconds, that its counts, package and list are right, and that no exchange
 * outlives it. The pause test checks that no request starts while paused and that every item
 * succeeds after resume.
 */
#include "app/hosts.h"
#include "app/profile_file.h"
#include "collect/job_fixture.h"
#include "collect/staged_pipeline.h"
#include "marketsim/catalogue.h"
#include "marketsim/roles.h"
#include "package/csv_reader.h"
#include "support/sim_fixture.h"
#include "text/encoding.h"
#include "web/net_config.h"
#include "web/transport_exchange.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

// "停止" and "暂停" against the simulator with the real pipeline: requests in flight are cancelled by a stop and
// left alone by a pause.
namespace fenwright::collect {
namespace {

using Clock = std::chrono::steady_clock;

// Prefix matched by dynamicDataRequests. Targets may carry a query after it.
constexpr const char* kDynamicDataPath = "/service/getData/1/p1/item/detail/sib.htm";

// A job over two mall items and two normal items. With the discount option off only normal items ask for their
// dynamic data, so a scripted dynamic-data service holds exactly the normal ones.
class SimJob {
public:
    // The canned answer is installed before the job exists, so the first dynamic-data request
    // already gets it.
    explicit SimJob(marketsim::CannedResponse dynamicData) {
        sim.server().setCanned(marketsim::hostOfRole("detailSkip"), kDynamicDataPath, std::move(dynamicData));
        web::setNetConfig({sim.server().caFile().string(), sim.server().resolveEntries()});
        const app::Hosts hosts = app::loadHosts(app::ProfileFile(sim.optionsFile()));
        const marketsim::Catalogue catalogue(1);
        // Order matters: ids ends up mall, mall, normal, normal, and the tests index it by that
        // order.
        for (const auto& item : {catalogue.itemsOfShop(marketsim::Catalogue::kMallShop).at(0),
                                 catalogue.itemsOfShop(marketsim::Catalogue::kMallShop).at(1),
                                 catalogue.itemsOfShop(marketsim::Catalogue::kShopOnePage).at(0),
                                 catalogue.itemsOfShop(marketsim::Catalogue::kShopOnePage).at(1)}) {
            ids.push_back(std::to_string(item.id));
            // Columns are title, price, item URL and id; listIds reads the id from column 3.
            list.appendRow({item.title, "1.00", hosts.item + "/item.htm?id=" + ids.back(), ids.back()});
        }
        JobConfig config;
        config.list = &list;
        config.pipeline = std::make_shared<StagedPipeline>();
        config.observer = &observer;
        settings.hosts = hosts;
        // The desktop folder is handed over GBK-encoded; packagePath builds the same place from
        // the UTF-8 path.
        config.desktopFolder = text::utf8ToGbk(desktop.path().string());
        // A fixed clock makes the package name csv1500000000.csv, which packagePath expects.
        config.unixSeconds = [] { return std::string("1500000000"); };
        job = std::make_unique<CollectionJob>(std::move(config));
    }
    // The job is destroyed before the network config is cleared, so its workers are gone before
    // the simulator settings vanish.
    ~SimJob() {
        job.reset();
        web::setNetConfig({});
    }

    void start() {
        ASSERT_TRUE(job->prepare({}).ready);
        ASSERT_TRUE(job->start(settings));
    }
    // Counts every recorded request to the dynamic-data path since the server started. A fresh
    // SimJob therefore starts from zero.
    std::size_t dynamicDataRequests() {
        std::size_t count = 0;
        for (const auto& request : sim.server().requests()) {
            count += request.target.starts_with(kDynamicDataPath) ? 1 : 0;
        }
        return count;
    }
    // Waits until both workers have asked for dynamic data, i.e. hold a normal item each.
    bool bothWorkersInDynamicData() {
        // Polls every 5 ms for up to 60 s. The final check needs exactly two, so a third request
        // also fails the wait.
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (dynamicDataRequests() < 2 && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return dynamicDataRequests() == 2;
    }
    std::string packagePath() const {
        return (desktop.path() / std::filesystem::u8path(u8"Brivola生成数据包") / "csv1500000000.csv").string();
    }
    std::vector<std::string> packageIds() const {
        std::vector<std::string> found;
        const auto records = testing::readCsv(testsupport::TempDir::readFile(packagePath()));
        // The first three records are skipped as header rows. Column 36 holds the item id, and
        // sorting makes the comparison independent of write order.
        for (std::size_t i = 3; i < records.size(); ++i) {
            found.push_back(records[i].at(36));
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    std::vector<std::string> listIds() const {
        std::vector<std::string> found;
        for (std::size_t row = 0; row < list.rowCount(); ++row) {
            found.push_back(list.cell(row, 3));
        }
        return found;
    }

    testsupport::SimFixture sim;
    testsupport::TempDir desktop{"fenwright-desktop"};
    itemlist::ItemList list;
    RecordingObserver observer;
    JobSettings settings;
    std::vector<std::string> ids; // mall, mall, normal, normal
    std::unique_ptr<CollectionJob> job;
};

// A request to this answer hangs until it is cancelled or reaches its deadline.
marketsim::CannedResponse neverAnswering() {
    marketsim::CannedResponse response;
    response.neverAnswer = true;
    return response;
}

TEST(ConcurrentJobStop, AStopCancelsTheRequestsInFlightAndEndsTheJobAtOnce) {
    struct Case {
        const char* name;
        bool writeFinished;
        JobEnd end;
        bool packageWritten;
        std::size_t rowsLeftInList;
    };
    // Writing finished items leaves the two normal items that were held by the stop in the list.
    // Not writing leaves all four rows.
    const Case cases[] = {
        {"stop/yes writes the two mall items; the held items stay listed", true, JobEnd::StoppedAndWritten, true, 2},
        {"stop/no writes nothing and keeps every row", false, JobEnd::StoppedWithoutWriting, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimJob f(neverAnswering());
        f.start();
        ASSERT_TRUE(f.bothWorkersInDynamicData());
        // Snapshot taken before the stop, so the later check proves that nothing was sent after
        // it.
        const std::size_t requestsBeforeStop = f.sim.server().requests().size();

        f.job->stop(c.writeFinished);
        // wait runs on its own thread so the test can bound it with wait_for instead of blocking.
        std::future<void> left = std::async(std::launch::async, [&] { f.job->wait(); });
        // without the cancel each worker would sit out its request's 60 s deadline; the margin is for slow sanitizer
        // runs
        ASSERT_EQ(left.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "workers still running";
        left.get();

        const auto summaries = f.observer.summaries();
        ASSERT_EQ(summaries.size(), 1u);
        EXPECT_EQ(summaries[0].end, c.end);
        EXPECT_EQ(summaries[0].succeeded, 2) << "a cancelled request is no success";
        // the two items the stop cut off were not tried to their end: undone, not failed
        EXPECT_EQ(summaries[0].failed, 0);
        EXPECT_EQ(summaries[0].notAttempted, 2);
        EXPECT_TRUE(f.list.selectedRows().empty()) << "no row stays marked as collected";
        EXPECT_EQ(std::filesystem::exists(f.packagePath()), c.packageWritten);
        if (c.packageWritten) {
            std::vector<std::string> mall = {f.ids[0], f.ids[1]};
            std::sort(mall.begin(), mall.end());
            EXPECT_EQ(f.packageIds(), mall);
        }
        EXPECT_EQ(f.list.rowCount(), c.rowsLeftInList);
        // In both cases the last normal item stays listed, as the last row.
        EXPECT_EQ(f.listIds().back(), f.ids[3]);
        EXPECT_EQ(f.sim.server().requests().size(), requestsBeforeStop) << "no request after the stop";
        // Every transport exchange must wind down within 2 s and none may remain live after the
        // job.
        EXPECT_TRUE(web::windDownExchanges(std::chrono::seconds(2)));
        EXPECT_EQ(web::liveExchangeCount(), 0);
    }
}

TEST(ConcurrentJobPause, APauseLetsTheRequestsInFlightFinishAndStartsNoOther) {
    marketsim::CannedResponse slow;
    // The 400 ms delay keeps both requests in flight when pause is called.
    slow.delay = std::chrono::milliseconds(400);
    slow.body = R"({"data":{"dynStock":{"stock":        "5","sellableQuantity":5}}})";
    SimJob f(slow);
    f.start();
    ASSERT_TRUE(f.bothWorkersInDynamicData());
    f.job->pause();
    // Counted after the pause. Any growth by the check below means a request began while paused.
    const std::size_t requestsAtPause = f.sim.server().requests().size();
    // the slow answers arrive meanwhile; the workers then wait at their next step
    f.job->waitUntilWorkersHeld(2);
    EXPECT_EQ(f.sim.server().requests().size(), requestsAtPause) << "a request started while paused";
    EXPECT_TRUE(f.job->isRunning());
    f.job->resume();
    f.job->wait();
    const auto summaries = f.observer.summaries();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].end, JobEnd::Completed);
    // All four items succeed, so the two requests in flight at the pause were not cancelled.
    EXPECT_EQ(summaries[0].succeeded, 4);
    EXPECT_EQ(f.list.rowCount(), 0u);
}

} // namespace
} // namespace fenwright::collect
