// What fenwright-cli collect tells about each item against the simulator: an item short of its stock is not
// collected, one short of a description is written and named as incomplete, a missing item's log never claims
// data it did not get, and a relative --out still gives addresses that name the package's own pictures.
#include "app/settings_io.h"
#include "itemlist/list_file.h"
#include "marketsim/catalogue.h"
#include "marketsim/faults.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#if defined(FENWRIGHT_CLI_PATH)

namespace fenwright::e2e {
namespace {

namespace fs = std::filesystem;

using marketsim::FaultKind;

// Used as the first of two rows so its failure shows in the logs as item 1/2.
constexpr const char* kMissingItemId = "999999999001"; // the simulator answers 404 for its page

// C++20 u8 literals are char8_t arrays that std::string cannot take directly; the bytes are
// reinterpreted unchanged, so they stay UTF-8 and can be searched for in the program's output.
std::string u8(const char8_t* text) {
    return {reinterpret_cast<const char*>(text)};
}

// What one collect run leaves behind: the process result, the list file as read afterwards, and
// the package if one exists.
struct Collected {
    testsupport::ProcessResult result;
    std::vector<itemlist::ItemRow> listAfter;
    // Converted from GBK on read, so the UTF-8 literals and item ids can be searched in it.
    std::string package; // UTF-8; empty when none was written
    fs::path packagePath;
};

// The simulator is held in an optional so each test, or each pass of a loop, can start one with
// its own faults.
class ItemOutcomes : public ::testing::Test {
protected:
    // emplace destroys any simulator already held before building the new one, so each fault in a
    // loop gets its own server.
    void startSim(std::vector<marketsim::FaultSwitch> faults = {}) {
        marketsim::ServerOptions options;
        options.faults = std::move(faults);
        m_sim.emplace(options, app::freshSettingsText());
    }

    // The row carries the item's id both in its address and in its last cell; the address's host
    // is not the simulator's.
    itemlist::ItemRow rowOf(const marketsim::Item& item) const {
        const std::string id = std::to_string(item.id);
        return {item.title, "", "http://x/item.htm?id=" + id, id};
    }

    // Needs startSim first; at(0) throws if the one-page shop has no items.
    marketsim::Item firstItem() {
        return m_sim->server().catalogue().itemsOfShop(marketsim::Catalogue::kShopOnePage).at(0);
    }

    // Collects `rows` into `out` (relative to the data folder when not absolute, as the program is started there).
    Collected collect(const std::vector<itemlist::ItemRow>& rows, const std::string& out) {
        // The list file is rewritten on every call; EXPECT rather than ASSERT lets the run and its
        // log still come back.
        const fs::path list = m_sim->dataDir() / "list.txt";
        EXPECT_TRUE(itemlist::writeListFile(list, rows));
        Collected run;
        // The program is started in the data folder, so a relative --out resolves against it,
        // which packagePath below mirrors.
        run.result =
            m_sim->run(FENWRIGHT_CLI_PATH,
                       {"--data-dir", m_sim->dataDir().string(), "collect", "--list", list.string(), "--out", out},
                       testsupport::ProcessOptions().inDirectory(m_sim->dataDir()));
        // A list that no longer reads becomes empty, so tests expecting their row kept fail
        // instead of crashing.
        run.listAfter = itemlist::readListFile(list).value_or(std::vector<itemlist::ItemRow>{});
        run.packagePath = fs::path(out).is_absolute() ? fs::path(out) : m_sim->dataDir() / out;
        // With no package written, package stays empty and any search for an id in it fails to
        // find it.
        if (fs::exists(run.packagePath)) {
            run.package = text::gbkToUtf8(testsupport::TempDir::readFile(run.packagePath));
        }
        return run;
    }

    std::string absoluteOut() const { return (m_sim->dataDir() / "out" / "p.csv").string(); }

    std::optional<testsupport::SimFixture> m_sim;
};

// Each stream is cut to 3000 characters to keep failure messages readable.
std::string describe(const Collected& run) {
    return "\nout:\n" + run.result.out.substr(0, 3000) + "\nerr:\n" + run.result.err.substr(0, 3000);
}

// Faults that leave the dynamic data without a stock: no answer to read, or an error page in its place.
const FaultKind kAnswersWithoutStock[] = {FaultKind::Reset, FaultKind::CutBody, FaultKind::Garbage, FaultKind::Html};

// Each fault restarts the simulator with that fault on the detailSkip role; SCOPED_TRACE names the
// fault in every failure of that pass.
TEST_F(ItemOutcomes, AnItemWithoutItsStockIsNotCollectedAndStaysListed) {
    for (const FaultKind fault : kAnswersWithoutStock) {
        SCOPED_TRACE(marketsim::faultKindName(fault));
        startSim({{"detailSkip", fault}});
        const itemlist::ItemRow row = rowOf(firstItem());
        const Collected run = collect({row}, absoluteOut());
        const std::string log = run.result.out + run.result.err;
        EXPECT_NE(log.find(u8(u8"库存、所在地和销售属性未取到：")), std::string::npos) << describe(run);
        EXPECT_NE(run.result.out.find(u8(u8"下载失败： 1")), std::string::npos) << describe(run);
        EXPECT_NE(run.result.out.find(u8(u8"成功下载： 0")), std::string::npos) << describe(run);
        EXPECT_EQ(log.find(u8(u8"获取成功")), std::string::npos) << "no success line for what was not fetched";
        EXPECT_EQ(run.listAfter, std::vector<itemlist::ItemRow>{row}) << "the item stays for the next job";
        // Also holds when no package was written, since package is then empty.
        EXPECT_EQ(run.package.find(row.id), std::string::npos) << "no row with an empty stock";
    }
}

TEST_F(ItemOutcomes, AnItemShortOfItsDescriptionsIsWrittenAndNamedIncomplete) {
    // Reset on the mobileDetail role takes the descriptions away; the item must still be written,
    // counted as incomplete, and leave the list.
    startSim({{"mobileDetail", FaultKind::Reset}});
    const itemlist::ItemRow row = rowOf(firstItem());
    const Collected run = collect({row}, absoluteOut());
    const std::string log = run.result.out + run.result.err;
    EXPECT_EQ(run.result.exitCode, 0) << describe(run);
    EXPECT_NE(run.result.out.find(u8(u8"成功下载： 1")), std::string::npos) << describe(run);
    EXPECT_NE(run.result.out.find(u8(u8"其中不完整： 1")), std::string::npos) << describe(run);
    EXPECT_NE(run.result.out.find(u8(u8"下载失败： 0")), std::string::npos) << describe(run);
    EXPECT_NE(log.find(u8(u8"不完整：第 1 个宝贝（ID：") + row.id + u8(u8"）缺少")), std::string::npos)
        << describe(run);
    EXPECT_NE(log.find(u8(u8"手机详情未取到：")), std::string::npos) << describe(run);
    // The absence of this line shows the log does not claim a description it lost.
    EXPECT_EQ(log.find(u8(u8"成功获取 第：1/1  个宝贝   描述信息！")), std::string::npos)
        << "the description was lost, not fetched" << describe(run);
    EXPECT_NE(run.package.find(row.id), std::string::npos) << describe(run);
    EXPECT_TRUE(run.listAfter.empty()) << "a written row leaves the list";
}

TEST_F(ItemOutcomes, AMissingItemsLogSaysOnlyThatItFailed) {
    startSim();
    // The missing item goes first, so the tests below can tell its 1/2 lines from the good item's
    // 2/2 lines.
    const itemlist::ItemRow missing{"gone", "", std::string("http://x/item.htm?id=") + kMissingItemId, kMissingItemId};
    const Collected run = collect({missing, rowOf(firstItem())}, absoluteOut());
    const std::string log = run.result.out + run.result.err;
    // One failed item out of two still ends with exit code 0.
    EXPECT_EQ(run.result.exitCode, 0) << describe(run);
    EXPECT_NE(log.find(u8(u8"第：1/2 个宝贝 获取失败：")), std::string::npos) << describe(run);
    EXPECT_NE(log.find(u8(u8"第：1/2 个宝贝 下载失败！")), std::string::npos) << describe(run);
    // None of these claims may appear for item 1, which was never fetched.
    for (const char8_t* claim : {u8"获取成功 第：1/2", u8"成功获取 第：1/2", u8"第：1/2 个宝贝 下载完成！"}) {
        EXPECT_EQ(log.find(u8(claim)), std::string::npos) << u8(claim) << describe(run);
    }
    EXPECT_NE(log.find(u8(u8"第：2/2 个宝贝 下载完成！")), std::string::npos) << describe(run);
    EXPECT_NE(run.result.out.find(u8(u8"其中不完整： 0")), std::string::npos) << describe(run);
    // Only the failed row stays; the collected one leaves the list.
    EXPECT_EQ(run.listAfter, std::vector<itemlist::ItemRow>{missing});
}

TEST_F(ItemOutcomes, AFolderThatCannotTakeThePackageIsRefusedBeforeTheFirstItem) {
    startSim();
    const itemlist::ItemRow row = rowOf(firstItem());
    // the kernel's own file system takes no new file, not even from root
    const Collected run = collect({row}, "/sys/fenwright-package/p.csv");
    // Refused with exit code 1 and a message on stderr, with the list untouched.
    EXPECT_EQ(run.result.exitCode, 1) << describe(run);
    EXPECT_NE(run.result.err.find(u8(u8"数据包保存文件夹无法写入：/sys")), std::string::npos) << describe(run);
    EXPECT_EQ(run.listAfter, std::vector<itemlist::ItemRow>{row});
    // No request target holds the item's id, so the refusal came before any fetch.
    for (const marketsim::RecordedRequest& request : m_sim->server().requests()) {
        EXPECT_EQ(request.target.find(row.id), std::string::npos) << "fetched " << request.target;
    }
}

// Percent escapes of a file:// address back to the bytes of the path.
std::string unescapePath(const std::string& address) {
    // Each '%' with two more characters after it becomes one byte read as hex, e.g. "a%20b" gives
    // "a b"; anything else is copied as it stands.
    std::string path;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (address[i] == '%' && i + 2 < address.size()) {
            path += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += address[i];
        }
    }
    return path;
}

TEST_F(ItemOutcomes, ARelativeOutGivesAddressesThatNameThePackagesPictures) {
    startSim();
    // With out "pk/l5/pkg.csv" the image folder is pk/l5/pkg inside the data folder, named after
    // the package's stem.
    const Collected run = collect({rowOf(firstItem())}, "pk/l5/pkg.csv");
    ASSERT_EQ(run.result.exitCode, 0) << describe(run);
    ASSERT_FALSE(run.package.empty()) << describe(run);
    // weakly_canonical on both sides keeps the comparison from failing on symlinks or ".." in a
    // path.
    const fs::path images = fs::weakly_canonical(m_sim->dataDir() / "pk" / "l5" / "pkg");

    const std::regex pcAddress(R"re(file://([^"]+))re");
    const std::regex mobilePath("<img>([^<]+)</img>");
    std::size_t addresses = 0;
    for (auto it = std::sregex_iterator(run.package.begin(), run.package.end(), pcAddress);
         it != std::sregex_iterator(); ++it, ++addresses) {
        const fs::path path = unescapePath((*it)[1].str());
        EXPECT_TRUE(path.is_absolute() && fs::is_regular_file(path)) << (*it)[0].str();
        // Each picture lies exactly one folder below the image folder, so its grandparent must be
        // that folder.
        EXPECT_EQ(fs::weakly_canonical(path).parent_path().parent_path(), images) << path;
    }
    std::size_t mobilePaths = 0;
    for (auto it = std::sregex_iterator(run.package.begin(), run.package.end(), mobilePath);
         it != std::sregex_iterator(); ++it, ++mobilePaths) {
        // Mobile description paths are plain paths with no escapes, so they are checked as they
        // stand.
        const fs::path path((*it)[1].str());
        EXPECT_TRUE(path.is_absolute() && fs::is_regular_file(path)) << (*it)[0].str();
    }
    EXPECT_GT(addresses, 0u) << "the item's description names its stored pictures";
    EXPECT_GT(mobilePaths, 0u) << "so does its mobile description";
    // The summary must name the package by its full path under the data folder, though --out was
    // relative.
    EXPECT_NE(run.result.out.find(u8(u8"数据包：") + (m_sim->dataDir() / "pk/l5/pkg.csv").string()), std::string::npos)
        << "the package is named by its full path" << describe(run);
}

} // namespace
} // namespace fenwright::e2e

#endif
