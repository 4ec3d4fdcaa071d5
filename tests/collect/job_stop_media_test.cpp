/*
 * Runs a real CollectionJob against the simulated market server over four catalogue items, either
 * to its end or stopped once both workers wait on dynamic data, then checks the written package
 * and log. MediaJob edits a fresh settings text, can make the dynamic-data path never answer,
 * points the network at the simulator, loads settings and hosts, fills the list and builds the
 * job. The test then reads each item's description from the package by id and compares which
 * promotional tables and links survive. The log shows which finishing passes ran.
 */
#include "app/brand_words.h"
#include "app/hosts.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "app/settings_state.h"
#include "collect/job_factory.h"
#include "collect/job_fixture.h"
#include "collect/job_settings.h"
#include "marketsim/catalogue.h"
#include "marketsim/roles.h"
#include "package/csv_reader.h"
#include "support/sim_fixture.h"
#include "text/encoding.h"
#include "web/net_config.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

// The finishing passes of a job as the desktop program wires them, after its last worker and after "停止" → 是:
// a stopped job keeps the promotional tables of its descriptions and still handles their links.
namespace fenwright::collect {
namespace {

// Requests whose target starts with this path are counted as a worker asking for an item's dynamic
// data.
constexpr const char* kDynamicDataPath = "/service/getData/1/p1/item/detail/sib.htm";
// Column indexes into a package row: the description, and the item id that keys descriptions().
constexpr std::size_t kDescription = 20;
constexpr std::size_t kIdColumn = 36;

// A job over two mall items and two normal items with tables removed and links removed. Without the discount
// option only normal items ask for their dynamic data, so a service that never answers holds exactly those.
class MediaJob {
public:
    explicit MediaJob(bool holdNormalItems) {
        std::string text = app::freshSettingsText();
        // Each key's line is rewritten in place; matching "\r\n" before the key keeps a longer key
        // ending in the same letters from matching.
        for (const auto& [key, value] : std::map<std::string, std::string>{{"zhj", "2"}, {"qccx", "1"}, {"qcl", "2"}}) {
            const std::size_t at = text.find("\r\n" + key + "=");
            EXPECT_NE(at, std::string::npos) << key;
            // The replaced span runs from just after the CRLF up to the next CRLF, so only that
            // key's value changes.
            text.replace(at + 2, text.find("\r\n", at + 2) - at - 2, key + "=" + value);
        }
        sim.writeSettings(text);
        // Only the normal items ask this host for dynamic data, so in the stop case the two normal
        // items hang while the mall items finish.
        if (holdNormalItems) {
            marketsim::CannedResponse never;
            never.neverAnswer = true;
            sim.server().setCanned(marketsim::hostOfRole("detailSkip"), kDynamicDataPath, never);
        }
        // Network calls trust the simulator's certificate and resolve hosts to it, until the
        // destructor clears this again.
        web::setNetConfig({sim.server().caFile().string(), sim.server().resolveEntries()});
        app::ProfileFile profile(sim.optionsFile());
        app::loadSettings(profile, settings);
        hosts = app::loadHosts(profile);
        const marketsim::Catalogue catalogue(1);
        for (const auto& item : {catalogue.itemsOfShop(marketsim::Catalogue::kMallShop).at(0),
                                 catalogue.itemsOfShop(marketsim::Catalogue::kMallShop).at(1),
                                 catalogue.itemsOfShop(marketsim::Catalogue::kShopOnePage).at(0),
                                 catalogue.itemsOfShop(marketsim::Catalogue::kShopOnePage).at(1)}) {
            ids.push_back(std::to_string(item.id));
            // Each row gets the item's title, a price, its item URL on the loaded item host, and
            // its id.
            list.appendRow({item.title, "1.00", hosts.item + "/item.htm?id=" + ids.back(), ids.back()});
        }
        JobConfig config = makeJobConfig(list, hosts, sim.dataDir(), &words);
        config.observer = &observer;
        config.logLine = [this](std::string_view line) {
            std::lock_guard lock(m_logMutex);
            m_log += std::string(line) + "\n";
        };
        config.desktopFolder = text::utf8ToGbk(desktop.path().string());
        // A fixed clock fixes the package name that descriptions() opens.
        config.unixSeconds = [] { return std::string("1500000000"); };
        job = std::make_unique<CollectionJob>(std::move(config));
    }
    ~MediaJob() {
        // The job goes first, while the net config it ran with still stands.
        job.reset();
        web::setNetConfig({});
    }

    // Polls the simulator every 5 ms for up to 60 s and reports whether two dynamic-data requests
    // arrived, that is both workers are held.
    bool bothWorkersInDynamicData() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            std::size_t count = 0;
            for (const auto& request : sim.server().requests()) {
                count += request.target.starts_with(kDynamicDataPath) ? 1 : 0;
            }
            if (count >= 2 || std::chrono::steady_clock::now() > end) {
                return count >= 2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The description of each item in the package, by item id.
    std::map<std::string, std::string> descriptions() const {
        const auto path = desktop.path() / std::filesystem::u8path(u8"Brivola生成数据包") / "csv1500000000.csv";
        const auto records = testing::readCsv(testsupport::TempDir::readFile(path));
        std::map<std::string, std::string> found;
        // Records before index 3 are not read as items.
        for (std::size_t i = 3; i < records.size(); ++i) {
            found[records[i].at(kIdColumn)] = records[i].at(kDescription);
        }
        return found;
    }
    std::string log() const {
        std::lock_guard lock(m_logMutex);
        return m_log;
    }

    testsupport::SimFixture sim;
    testsupport::TempDir desktop{"fenwright-desktop"};
    app::SettingsState settings;
    app::Hosts hosts;
    app::BrandWordList words;
    itemlist::ItemList list;
    RecordingObserver observer;
    std::vector<std::string> ids; // mall, mall, normal, normal
    std::unique_ptr<CollectionJob> job;

private:
    mutable std::mutex m_logMutex;
    std::string m_log;
};

bool hasPiece(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

TEST(ConcurrentJobStopMedia, AStoppedJobKeepsItsTablesAndStillRemovesLinks) {
    struct Case {
        const char* name;
        bool stop;
        std::size_t items;
        bool tablesKept;
    };
    // With the normal items held, a stopped job writes only the two finished mall items; a full
    // run writes all four.
    const Case cases[] = {
        {"the last worker finishes: tables and links go", false, 4, false},
        {"stop/yes: the two mall items keep their tables, their links go", true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaJob f(c.stop);
        ASSERT_TRUE(f.job->prepare({}).ready);
        ASSERT_TRUE(f.job->start(takeJobSettings(f.settings, f.hosts, f.sim.dataDir(), {})));
        if (c.stop) {
            ASSERT_TRUE(f.bothWorkersInDynamicData());
            // Stopping with true is the "是" answer; the test asserts the tables stay while links
            // still go.
            f.job->stop(true);
        }
        f.job->wait();

        const auto descriptions = f.descriptions();
        ASSERT_EQ(descriptions.size(), c.items);
        for (const auto& [id, description] : descriptions) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(hasPiece(description, "<img")) << "the description was collected";
            EXPECT_EQ(hasPiece(description, "<TABLE width"), c.tablesKept) << description;
            EXPECT_EQ(hasPiece(description, "<table background"), c.tablesKept) << description;
            EXPECT_FALSE(hasPiece(description, "<a ")) << description;
            EXPECT_FALSE(hasPiece(description, "</a>")) << description;
        }
        if (c.stop) {
            // Both written items must be the mall ones, ids[0] and ids[1].
            EXPECT_EQ(descriptions.count(f.ids[0]) + descriptions.count(f.ids[1]), 2u) << "the finished mall items";
        }
        const std::string log = f.log();
        // The table-removal line is logged only when the tables go; the link lines appear in both
        // cases.
        EXPECT_EQ(hasPiece(log, "  根据设置，正在进行去除促销表格处理……"), !c.tablesKept);
        EXPECT_TRUE(hasPiece(log, "  根据设置，正在进行描述超链接处理……"));
        EXPECT_TRUE(hasPiece(log, "  描述超链接处理完毕"));
    }
}

} // namespace
} // namespace fenwright::collect
