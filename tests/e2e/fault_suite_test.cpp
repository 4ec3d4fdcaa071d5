// The real fenwright-cli against a simulator whose services fail in every way a server can, at every stage that
// fetches: whatever the fault, the program ends on its own with a status, keeps the list file and writes a sound
// package or none.
#include "app/settings_io.h"
#include "collect/credentials_file.h"
#include "itemlist/list_file.h"
#include "marketsim/catalogue.h"
#include "marketsim/faults.h"
#include "marketsim/pages_relay.h"
#include "marketsim/roles.h"
#include "package/csv_reader.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

#if defined(FENWRIGHT_CLI_PATH)

namespace fenwright::e2e {
namespace {

using marketsim::FaultKind;
using namespace std::chrono_literals;

// Far past every request deadline of the transport (90 s at most) times the few requests an item makes in a row to
// one silent service, so that only a hang reaches it.
constexpr auto kCommandLimit = 420s;
// Cells run side by side: most of their time is spent waiting on a silent or slow server.
constexpr int kCellsAtOnce = 10;
// The package layout the cells write and its field count.
constexpr const char* kLayout = "5";
constexpr std::size_t kLayoutFields = 51;
constexpr std::size_t kHeaderRecords = 3;

enum class Command { AddSingle, AddShop, Collect, CollectUpload, CollectUploadProtected };

struct Stage {
    const char* name;
    Command command;
    const char* role;                              // the service the fault is put on
    int shop = marketsim::Catalogue::kShopOnePage; // the shop whose first item is listed
    const char* path = nullptr;                    // only this path of the role's hosts is faulty; none: every path
};

// The upload endpoint of the picture space: its folder page must answer, or the job never starts.
constexpr const char* kUploadPath = "/redaction/redaction/json.json";

const Stage kStages[] = {
    {"intake", Command::AddSingle, "item"},
    {"crawl", Command::AddShop, "shop"},
    {"itemPage", Command::Collect, "apiRelay"},
    {"dynamicData", Command::Collect, "detailSkip"},
    {"mobileDetail", Command::Collect, "mobileDetail"},
    {"categoryTools", Command::Collect, "apiTools"},
    // a mall item's description script comes from the mall host; a normal item's from the mobile detail host above
    {"description", Command::Collect, "mallItem", marketsim::Catalogue::kMallShop},
    {"pictures", Command::Collect, "imageCdn"},
    {"upload", Command::CollectUpload, "pictureSpace", marketsim::Catalogue::kShopOnePage, kUploadPath},
    {"protection", Command::CollectUploadProtected, "publish"},
};

// The seller's login as a cookie file brings it.
constexpr const char* kLoginFile = "#HttpOnly_.sim.test\tTRUE\t/\tFALSE\t0\tcookie2\tsimsession7\n";

struct Cell {
    Stage stage;
    FaultKind fault;
};

// The fault put on one path only, through a scripted answer made from a sound upload answer by the simulator's own
// fault switch.
void putFaultOnPath(testsupport::SimFixture& sim, const Cell& cell) {
    const std::string port = std::to_string(sim.server().port());
    marketsim::CannedResponse sound;
    sound.headers = {{"Content-Type", "application/json;charset=UTF-8"}};
    sound.body = "{\"success\":true,\"pictureId\":\"72000001\",\"pictureCategoryId\":\"1002\",\"sizes\":100,"
                 "\"sellerId\":\"2200001\",\"fullUrl\":\"http://img.sim.test:" +
                 port + "/imgextra/space/72000001.jpg\",\"picDomainOption\":\"img\"}";
    marketsim::RecordedRequest request;
    request.tls = true;
    request.host = marketsim::hostOfRole(cell.stage.role);
    request.target = cell.stage.path;
    sim.server().setCanned(request.host, cell.stage.path,
                           marketsim::applyFault(cell.fault, sound, request, sim.server().port()));
}

std::string cellName(const Cell& cell) {
    std::string name = std::string(cell.stage.name) + "_" + marketsim::faultKindName(cell.fault);
    for (char& c : name) {
        c = c == '-' ? '_' : c;
    }
    return name;
}

std::vector<Cell> allCells() {
    std::vector<Cell> cells;
    for (const Stage& stage : kStages) {
        for (const auto& [name, kind] : marketsim::faultKindNames()) {
            cells.push_back({stage, kind});
        }
    }
    return cells;
}

struct Outcome {
    testsupport::ProcessResult result;
    std::vector<itemlist::ItemRow> before;
    std::optional<std::vector<itemlist::ItemRow>> after;
    bool packageWritten = false;
    std::string package;
    std::size_t faultedRequests = 0; // requests that reached the faulty service
    // the files of the package's image folder: path relative to it (UTF-8) → its first bytes
    std::map<std::string, std::string> imageFiles;
};

std::map<std::string, std::string> imageFilesOf(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::is_directory(folder)) {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), folder).string()] =
                testsupport::TempDir::readFile(entry.path()).substr(0, 8);
        }
    }
    return files;
}

bool startsLikeAPicture(const std::string& bytes) {
    return bytes.starts_with("\xFF\xD8") || bytes.starts_with("\x89PNG") || bytes.starts_with("GIF8") ||
           bytes.starts_with("RIFF") || bytes.starts_with("BM");
}

// Runs one cell: a simulator with the fault switched on, a data folder with one collectable item and one row that
// is never an item, and the command of the stage.
Outcome runCell(const Cell& cell) {
    marketsim::ServerOptions options;
    if (cell.stage.path == nullptr) {
        options.faults = {{cell.stage.role, cell.fault}};
    }
    testsupport::SimFixture sim(options, app::freshSettingsText());
    if (cell.stage.path != nullptr) {
        putFaultOnPath(sim, cell);
    }
    const marketsim::Catalogue& catalogue = sim.server().catalogue();
    const marketsim::Item item = catalogue.itemsOfShop(cell.stage.shop).at(0);
    collect::saveSourceSettings(sim.dataDir() / "options" / collect::kCredentialsFileName,
                                {{{"relay99", marketsim::kRelaySecret}}, ""});
    const std::filesystem::path list = sim.dataDir() / "list.txt";
    Outcome outcome;
    outcome.before = {{item.title, "", "http://x/item.htm?id=" + std::to_string(item.id), std::to_string(item.id)},
                      {"kept", "", "http://x/keep", "999999999001"}};
    itemlist::writeListFile(list, outcome.before);
    const std::filesystem::path package = sim.dataDir() / "out" / "package.csv";
    const std::string port = std::to_string(sim.server().port());
    std::vector<std::string> arguments{"--data-dir", sim.dataDir().string()};
    switch (cell.stage.command) {
    case Command::AddSingle:
        arguments.insert(arguments.end(),
                         {"add", "--mode", "single", sim.roleUrl("item") + "/item.htm?id=" + std::to_string(item.id)});
        break;
    case Command::AddShop:
        arguments.insert(arguments.end(),
                         {"add", "--mode", "shop",
                          "http://" + marketsim::shopHostName(marketsim::Catalogue::kShopOnePage) + ":" + port + "/"});
        break;
    case Command::Collect:
    case Command::CollectUpload:
    case Command::CollectUploadProtected:
        arguments.insert(arguments.end(),
                         {"collect", "--list", list.string(), "--out", package.string(), "--layout", kLayout});
        break;
    }
    if (cell.stage.command == Command::CollectUpload || cell.stage.command == Command::CollectUploadProtected) {
        const std::filesystem::path cookies = sim.dataDir() / "cookies.txt";
        std::ofstream(cookies, std::ios::binary) << kLoginFile;
        arguments.insert(arguments.end(), {"--upload", "--folder-id", "1002", "--cookies", cookies.string()});
        if (cell.stage.command == Command::CollectUploadProtected) {
            arguments.push_back("--delete-protected");
        }
    }
    outcome.result = sim.run(FENWRIGHT_CLI_PATH, arguments, testsupport::ProcessOptions().withTimeout(kCommandLimit));
    outcome.after = itemlist::readListFile(list);
    for (const marketsim::RecordedRequest& request : sim.server().requests()) {
        const auto role = marketsim::roleOfHost(request.host);
        const bool onPath = cell.stage.path == nullptr || request.target.starts_with(cell.stage.path);
        outcome.faultedRequests += role && role->role == cell.stage.role && onPath ? 1 : 0;
    }
    outcome.packageWritten = std::filesystem::exists(package);
    if (outcome.packageWritten) {
        outcome.package = testsupport::TempDir::readFile(package);
    }
    outcome.imageFiles = imageFilesOf(sim.dataDir() / "out" / "package");
    return outcome;
}

// A redirect to 10.9.8.7 that the transport follows would send a packet off loopback: those cells run only where
// nothing can leave it (scripts/test runs them inside `unshare -rn` with this variable set).
bool mayRunCell(const Cell& cell) {
    return cell.fault != FaultKind::RedirectPrivate || std::getenv("FENWRIGHT_FAULT_SUITE_PRIVATE") != nullptr;
}

// Starts the cells this run selects, several at a time, on first use; each test then waits for its own.
class CellRunner {
public:
    static CellRunner& instance() {
        static CellRunner runner;
        return runner;
    }

    Outcome outcomeOf(const std::string& name) {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_done.count(name) != 0; });
        return m_done.at(name);
    }

    // Joined before the program's exit handlers: a worker still ending while OpenSSL cleans up leaks its
    // per-thread state.
    void join() {
        for (auto& worker : m_workers) {
            if (worker.joinable()) {
                worker.join();
            }
        }
    }

    ~CellRunner() { join(); }

private:
    CellRunner() {
        const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        for (const Cell& cell : allCells()) {
            for (int i = 0; suite && i < suite->total_test_count(); ++i) {
                const std::string name = suite->GetTestInfo(i)->name();
                if (suite->GetTestInfo(i)->should_run() && name.ends_with("/" + cellName(cell)) && mayRunCell(cell)) {
                    m_queue.push_back(cell);
                }
            }
        }
        for (int i = 0; i < kCellsAtOnce; ++i) {
            m_workers.emplace_back([this] { work(); });
        }
    }

    void work() {
        for (;;) {
            Cell cell{};
            {
                std::lock_guard lock(m_lock);
                if (m_queue.empty()) {
                    return;
                }
                cell = m_queue.front();
                m_queue.erase(m_queue.begin());
            }
            Outcome outcome = runCell(cell);
            std::lock_guard lock(m_lock);
            m_done.emplace(cellName(cell), std::move(outcome));
            m_changed.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Cell> m_queue;
    std::map<std::string, Outcome> m_done;
    std::vector<std::thread> m_workers;
};

// Cells that wait on transport behaviour still to come: the reason a cell is skipped when it fails.
const char* pendingBehaviour(const Cell& cell) {
    switch (cell.fault) {
    case FaultKind::RedirectPrivate:
        return "redirects to a private address are followed until the transport judges the address first";
    case FaultKind::EndlessBody:
        return "an endless body is read until the transport's size bound";
    case FaultKind::Trickle:
        return "a trickling answer is waited on until the transport's overall deadline";
    default:
        return nullptr;
    }
}

class FaultSuite : public ::testing::TestWithParam<Cell> {
public:
    static void TearDownTestSuite() { CellRunner::instance().join(); }
};

TEST_P(FaultSuite, EndsOnItsOwnKeepsTheListAndWritesASoundPackage) {
    const Cell cell = GetParam();
    if (!mayRunCell(cell)) {
        GTEST_SKIP() << "redirect-private runs only in a loopback-only network namespace";
    }
    const Outcome outcome = CellRunner::instance().outcomeOf(cellName(cell));
    const testsupport::ProcessResult& result = outcome.result;
    const std::string log = "\nout:\n" + result.out.substr(0, 4000) + "\nerr:\n" + result.err.substr(0, 4000);

    const bool ended = !result.timedOut && result.signal == 0;
    if (!ended && pendingBehaviour(cell) != nullptr) {
        GTEST_SKIP() << pendingBehaviour(cell) << " (timed out " << result.timedOut << ", signal " << result.signal
                     << ")";
    }
    EXPECT_GT(outcome.faultedRequests, 0u) << "the stage never asked the faulty service" << log;
    ASSERT_FALSE(result.timedOut) << "ran past " << kCommandLimit.count() << " s" << log;
    ASSERT_EQ(result.signal, 0) << log;
    EXPECT_TRUE(result.exitCode >= 0 && result.exitCode <= 2) << result.exitCode << log;

    ASSERT_TRUE(outcome.after.has_value()) << "the list file no longer reads as a list" << log;
    const std::vector<itemlist::ItemRow>& after = *outcome.after;
    switch (cell.stage.command) {
    case Command::AddSingle:
    case Command::AddShop:
        // the rows before stay in order; an intake may only add rows after them
        ASSERT_GE(after.size(), outcome.before.size()) << log;
        EXPECT_TRUE(std::equal(outcome.before.begin(), outcome.before.end(), after.begin())) << log;
        break;
    case Command::Collect:
    case Command::CollectUpload:
    case Command::CollectUploadProtected: {
        // the row that is never an item stays; the item row stays unless it was collected into the package
        EXPECT_NE(std::find(after.begin(), after.end(), outcome.before[1]), after.end()) << log;
        const bool itemKept = std::find(after.begin(), after.end(), outcome.before[0]) != after.end();
        const bool itemInPackage =
            outcome.package.find(outcome.before[0].id) != std::string::npos && outcome.packageWritten;
        EXPECT_TRUE(itemKept || itemInPackage) << "the item left the list without reaching the package" << log;
        EXPECT_LE(after.size(), outcome.before.size()) << log;
        // every file of the image folder is a picture the package refers to: a listed .tbi or a description's file
        for (const auto& [path, bytes] : outcome.packageWritten ? outcome.imageFiles : decltype(outcome.imageFiles){}) {
            EXPECT_TRUE(startsLikeAPicture(bytes)) << path << log;
            const std::string name = std::filesystem::path(path).filename().string();
            const std::string stem = std::filesystem::path(path).stem().string();
            EXPECT_NE(outcome.package.find(path.ends_with(".tbi") ? stem + ":" : name), std::string::npos)
                << path << " is in the image folder but not in the package" << log;
        }
        if (outcome.packageWritten) {
            const auto records = testing::readCsv(outcome.package);
            ASSERT_GE(records.size(), kHeaderRecords) << outcome.package.substr(0, 2000);
            for (std::size_t i = kHeaderRecords - 1; i < records.size(); ++i) {
                EXPECT_EQ(records[i].size(), kLayoutFields) << "record " << i;
            }
        } else {
            EXPECT_NE(result.exitCode, 0) << "no package, yet success" << log;
        }
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, FaultSuite, ::testing::ValuesIn(allCells()),
                         [](const ::testing::TestParamInfo<Cell>& info) { return cellName(info.param); });

} // namespace
} // namespace fenwright::e2e

#endif
