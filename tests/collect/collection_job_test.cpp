/*
 * Drives a CollectionJob built by JobFixture through prepare, start and wait, then checks several
 * results: what the fake pipeline saw, the package CSV written under the fixture's desktop folder,
 * the rows left in the list, the observer's summaries and the exact log lines. The concurrent
 * tests run two workers and use the fake's held, failing and throwing sets to force a stop, a
 * pause or a failure at a chosen item. Every job test calls prepare before start, and wait before
 * reading any result, because the workers run on their own threads. The PackagePath tests check
 * path choice alone, through choosePackagePath and typedPackagePath.
 */
#include "collect/job_fixture.h"
#include "package/csv_reader.h"
#include "package/package_header.h"
#include "support/text_count.h"
#include "text/encoding.h"
#include "text/gbk_text.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <span>
#include <thread>

namespace fenwright::collect {
namespace {

using model::PackageLayout;

// Collects the item ID of each data row of a package, in file order.
std::vector<std::string> packageIds(const std::string& bytes) {
    std::vector<std::string> ids;
    const auto records = testing::readCsv(bytes);
    // Records 0 to 2 are the package header (a two-item package reads back as five records), so
    // data starts at index 3; column 36 holds the item ID.
    for (std::size_t i = 3; i < records.size(); ++i) {
        ids.push_back(records[i].at(36));
    }
    return ids;
}

using testsupport::occurrences;

// Checks that two workers sharing 300 items never take the same item twice and never skip one.
TEST(ConcurrentCollectionJob, ThreeHundredItemsAreEachCollectedOnce) {
    JobFixture f;
    f.addRows(300);
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    f.job().wait();

    // Counting visits per ID catches both duplicates (a count of 2) and gaps (fewer than 300
    // keys).
    std::map<std::string, int> visitsPerId;
    for (const auto& visit : f.pipeline->visits()) {
        ++visitsPerId[visit.id];
    }
    EXPECT_EQ(visitsPerId.size(), 300u);
    EXPECT_TRUE(std::all_of(visitsPerId.begin(), visitsPerId.end(), [](const auto& v) { return v.second == 1; }));

    std::vector<std::string> ids = packageIds(f.packageBytes());
    // Workers finish in any order, so both lists are sorted as strings before comparing; "50001"
    // to "5000300" need no numeric order.
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> expected;
    for (int i = 1; i <= 300; ++i) {
        expected.push_back("5000" + std::to_string(i));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    // Every item succeeded, so every row is removed from the list.
    EXPECT_EQ(f.list.rowCount(), 0u);
    const auto summaries = f.observer.summaries();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].total, 300);
    EXPECT_EQ(summaries[0].succeeded, 300);
    EXPECT_EQ(summaries[0].failed, 0);
    // 301 = one done line per item plus the final line before writing, whose text also contains
    // the done phrase.
    EXPECT_EQ(occurrences(f.log(), "个宝贝 下载完成！"), 301u) << "one line per item and the completion line";
    EXPECT_EQ(occurrences(f.log(), " 文件写成功！"), 1u);
}

// With a single item, only one worker ever gets work, so the log must be exactly six lines in a
// fixed order.
TEST(ConcurrentCollectionJob, OneItemIsCollectedByOneWorkerWithTheExactLogLines) {
    JobFixture f;
    f.addRows(1);
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    f.job().wait();

    const auto visits = f.pipeline->visits();
    ASSERT_EQ(visits.size(), 1u) << "the other worker finds nothing to claim";
    const std::string w = std::to_string(visits[0].worker);
    const std::string other = visits[0].worker == 1 ? "2" : "1";
    const std::vector<std::string> lines = text::splitText(f.log(), "\r\n");
    ASSERT_EQ(lines.size(), 6u) << f.log();
    EXPECT_EQ(lines[0], "  准备开始采集宝贝……");
    EXPECT_EQ(lines[1], "线程：" + w + "  开始下载 第：1/1 个宝贝:宝贝1");
    EXPECT_EQ(lines[2], " 线程：" + w + " 第：1/1 个宝贝 下载完成！");
    // whichever worker leaves last writes the package, naming the last item number it took
    const std::string tail = "/1 个宝贝 下载完成！成功： 1 失败：0 正在写文件...";
    // If the worker that took the item writes the package, it names item 1; if the idle worker
    // leaves last, it names 0, since it took none.
    EXPECT_TRUE(lines[3] == "  线程：" + w + " 第：1" + tail || lines[3] == "  线程：" + other + " 第：0" + tail)
        << lines[3];
    EXPECT_EQ(lines[4], " 文件写成功！");
    EXPECT_EQ(lines[5], " 数据包存放位置" + f.expectedDefaultPath());
    EXPECT_EQ(packageIds(f.packageBytes()), std::vector<std::string>{"50001"});
    EXPECT_EQ(f.observer.summaries().size(), 1u);
}

// Stopping with writing keeps the rows already done, drops the held item, and leaves unwritten
// items in the list in their original order.
TEST(ConcurrentCollectionJob, StopYesWritesTheFinishedRowsAndDropsTheItemInProgress) {
    JobFixture f;
    // The finish callback runs on the thread that calls stop, so pushing to this vector needs no
    // lock.
    std::vector<FinishKind> kinds; // the passes run on the thread that stops
    // finishRows must be set before makeJob, because makeJob copies it into the job's config; the
    // job built by the constructor would not see it.
    f.finishRows = [&](std::span<model::ItemRecord>, const FinishContext& context) { kinds.push_back(context.kind); };
    f.makeJob();
    f.addRows(6);
    f.pipeline->hold("50003");
    f.pipeline->failing.insert("50005");
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    f.pipeline->waitUntilHeldStarted("50003");
    // the other worker finishes everything else: four rows and the failed item
    f.observer.waitForItemsDone(5);
    f.job().stop(true);
    // The release comes after stop, so the held item's result arrives too late and must not reach
    // the package.
    f.pipeline->release("50003");
    f.job().wait();

    std::vector<std::string> ids = packageIds(f.packageBytes());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "50003"), 0);
    EXPECT_EQ(ids.size(), 4u);
    const auto summaries = f.observer.summaries();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].end, JobEnd::StoppedAndWritten);
    // the item that was tried and failed, apart from the one the stop cut off
    EXPECT_EQ(summaries[0].failed, 1);
    EXPECT_EQ(summaries[0].notAttempted, 1);
    // A stop logs its own summary line in place of the usual "writing file" line.
    EXPECT_EQ(f.log().find("正在写文件..."), std::string::npos);
    EXPECT_NE(f.log().find(
                  "  采集已停止：已将 4 个宝贝写入数据包（成功 4 个，失败 1 个，未采集 1 个），未采集的宝贝留在列表中"
                  "\r\n"),
              std::string::npos);
    // the passes ran over each written row, as after a stop
    EXPECT_EQ(kinds, std::vector<FinishKind>(4, FinishKind::Stopped));
    // Column 3 holds the item ID: the item cut off by the stop and the failed item stay in the
    // list, and the selection is cleared.
    ASSERT_EQ(f.list.rowCount(), 2u);
    EXPECT_EQ(f.list.cell(0, 3), "50003");
    EXPECT_EQ(f.list.cell(1, 3), "50005");
    EXPECT_TRUE(f.list.selectedRows().empty());
}

// Stopping without writing leaves the list as it was and writes no package, yet prepare's path
// stays valid for a later start.
TEST(ConcurrentCollectionJob, StopNoWritesNothingAndKeepsThePath) {
    JobFixture f;
    f.addRows(4);
    f.pipeline->hold("50001");
    f.pipeline->hold("50002");
    const PrepareResult prepared = f.job().prepare({});
    ASSERT_TRUE(prepared.ready);
    ASSERT_TRUE(f.job().start({}));
    f.pipeline->waitUntilHeldStarted("50001");
    f.pipeline->waitUntilHeldStarted("50002");
    f.job().stop(false);
    // isRunning goes false at once, even though both held workers are still inside collectItem.
    EXPECT_FALSE(f.job().isRunning()) << "the controls go back to Idle at once";
    f.pipeline->release("50001");
    f.pipeline->release("50002");
    f.job().wait();
    EXPECT_TRUE(f.packageBytes().empty());
    EXPECT_EQ(prepared.location.packagePath, f.expectedDefaultPath());
    EXPECT_EQ(f.list.rowCount(), 4u);
    ASSERT_EQ(f.observer.summaries().size(), 1u);
    EXPECT_EQ(f.observer.summaries()[0].end, JobEnd::StoppedWithoutWriting);
    EXPECT_EQ(f.observer.summaries()[0].failed, 0);
    // The two held items count as not attempted rather than failed, together with the two that
    // never started.
    EXPECT_EQ(f.observer.summaries()[0].notAttempted, 4);
    EXPECT_NE(f.log().find("  采集已停止（成功 0 个，失败 0 个，未采集 4 个），未写入数据包，宝贝列表未改变\r\n"),
              std::string::npos);
    EXPECT_EQ(f.pipeline->visits().size(), 2u) << "no item starts after the stop";
}

// While paused, a worker finishes the item in hand but starts no new one until resume.
TEST(ConcurrentCollectionJob, PausedWorkersStartNoItemUntilResumed) {
    JobFixture f;
    f.addRows(5);
    f.pipeline->hold("50001");
    f.pipeline->hold("50002");
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    f.pipeline->waitUntilHeldStarted("50001");
    f.pipeline->waitUntilHeldStarted("50002");
    f.job().pause();
    f.pipeline->release("50001");
    f.pipeline->release("50002");
    // Returns once both workers are parked; the visit count then shows that none of items 3 to 5
    // started.
    f.job().waitUntilWorkersHeld(2);
    EXPECT_EQ(f.pipeline->visits().size(), 2u);
    EXPECT_TRUE(f.job().isRunning());
    f.job().resume();
    f.job().wait();
    EXPECT_EQ(f.pipeline->visits().size(), 5u);
    EXPECT_EQ(packageIds(f.packageBytes()).size(), 5u);
}

// Each worker keeps its own cursor, so its n-th item uses key1 when n is even, whatever the other
// worker does.
TEST(ConcurrentCollectionJob, EachWorkerCyclesThroughTheCredentials) {
    JobFixture f;
    f.addRows(9);
    JobSettings settings;
    settings.credentials = {{"key1", "s1"}, {"key2", "s2"}};
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start(settings));
    f.job().wait();
    std::map<int, std::vector<std::string>> keysPerWorker;
    for (const auto& visit : f.pipeline->visits()) {
        keysPerWorker[visit.worker].push_back(visit.credentialKey);
    }
    for (const auto& [worker, keys] : keysPerWorker) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i], i % 2 == 0 ? "key1" : "key2") << "worker " << worker << " item " << i;
        }
    }
}

// Failed items stay in the list in their original order, while succeeded items leave it; the
// package still goes to the default path.
TEST(CollectionJob, FailedItemsStayInTheListAndCount) {
    JobFixture f;
    f.addRows(4);
    f.pipeline->failing = {"50002", "50004"};
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    f.job().wait();
    ASSERT_EQ(f.list.rowCount(), 2u);
    EXPECT_EQ(f.list.cell(0, 3), "50002");
    EXPECT_EQ(f.list.cell(1, 3), "50004");
    const JobSummary summary = f.observer.summaries().at(0);
    EXPECT_EQ(summary.succeeded, 2);
    EXPECT_EQ(summary.failed, 2);
    EXPECT_NE(f.log().find("成功： 2 失败：2 正在写文件..."), std::string::npos);
    EXPECT_NE(f.log().find(" 数据包存放位置" + f.expectedDefaultPath()), std::string::npos);
    EXPECT_EQ(summary.packagePaths, std::vector<std::string>{f.expectedDefaultPath()});
}

// finishRows sees only succeeded rows, with their raw descriptions, and its edits reach the
// package.
TEST(CollectionJob, FinishRowsRewritesTheKeptRecordsAndThePackageIsWrittenFromThem) {
    JobFixture f;
    std::vector<FinishKind> kinds;
    std::vector<std::string> seen;
    f.finishRows = [&](std::span<model::ItemRecord> records, const FinishContext& context) {
        kinds.push_back(context.kind);
        for (model::ItemRecord& record : records) {
            seen.push_back(record.itemId + " " + record.description);
            // kDescriptionFields lists pointers to ItemRecord string members; the suffix goes onto
            // each one.
            for (std::string model::ItemRecord::*field : kDescriptionFields) {
                record.*field += "<a href=\"x\">";
            }
        }
        context.logLine("  passes done");
    };
    f.makeJob();
    f.addRows(3);
    f.pipeline->failing = {"50002"};
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    f.job().wait();

    EXPECT_EQ(kinds, std::vector<FinishKind>(2, FinishKind::Normal)) << "once per written row";
    std::sort(seen.begin(), seen.end());
    // a row carries no page document: the work's documents never leave the item's stages
    EXPECT_EQ(seen, (std::vector<std::string>{"50001 <p class=\"d\">50001</p>", "50003 <p class=\"d\">50003</p>"}))
        << "raw descriptions of the succeeded items";
    const auto records = testing::readCsv(f.packageBytes());
    ASSERT_EQ(records.size(), 5u);
    for (std::size_t i = 3; i < records.size(); ++i) {
        // Column 20 carries the fake's description followed by the suffix, which shows that the
        // edited record was written.
        EXPECT_EQ(records[i].at(20), "<p class=\"d\">" + records[i].at(36) + "</p><a href=\"x\">");
        // Column 47 holds only the suffix, so that field started out empty.
        EXPECT_EQ(records[i].at(47), "<a href=\"x\">");
    }
    const std::string log = f.log();
    ASSERT_NE(log.find("  passes done\r\n"), std::string::npos);
    // A second search starting just past the first match must find nothing, so the callback's line
    // appears once even though the callback ran twice.
    EXPECT_EQ(log.find("  passes done\r\n", log.find("  passes done\r\n") + 1), std::string::npos)
        << "the passes' lines are the job's, logged once";
}

// An item whose row went in short of some data is counted with its rows, named in the summary, and listed beside
// the package for its review; a package whose items are whole has no such list.
TEST(CollectionJob, AnIncompleteItemIsARowNamedInTheSummaryAndBesideThePackage) {
    JobFixture f;
    f.addRows(3);
    // 50002 is collected but flagged as missing one named piece of data, with a fixed reason.
    f.pipeline->lacking = {{"50002", "手机描述"}};
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    f.job().wait();
    const JobSummary summary = f.observer.summaries().at(0);
    EXPECT_EQ(summary.succeeded, 3);
    EXPECT_EQ(summary.failed, 0);
    ASSERT_EQ(summary.incomplete.size(), 1u);
    EXPECT_EQ(summary.incomplete[0].itemNumber, 2);
    EXPECT_EQ(summary.incomplete[0].itemId, "50002");
    EXPECT_EQ(packageIds(f.packageBytes()).size(), 3u);
    // The list file sits beside the package, with ".incomplete" added to its GBK path; the path is
    // converted to UTF-8 for the filesystem.
    const auto list = std::filesystem::u8path(text::gbkToUtf8(f.expectedDefaultPath() + ".incomplete"));
    // Each line is the ID, a tab, then the missing piece and its reason, ended by CRLF.
    EXPECT_EQ(testsupport::TempDir::readFile(list), "50002\t手机描述：连接被重置：mdesc.sim.test\r\n");

    // A second fixture checks that no list file is made when no item is incomplete.
    JobFixture whole;
    whole.addRows(2);
    ASSERT_TRUE(whole.job().prepare({}).ready);
    ASSERT_TRUE(whole.job().start({}));
    whole.job().wait();
    EXPECT_TRUE(whole.observer.summaries().at(0).incomplete.empty());
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::u8path(text::gbkToUtf8(whole.expectedDefaultPath() + ".incomplete"))));
}

// An item whose collection throws fails alone: one log line names the item and the cause, the job goes on.
TEST(CollectionJob, AnItemThatThrowsIsLoggedOnceWithItsCause) {
    JobFixture f;
    f.addRows(3);
    // An empty message makes the fake throw a non-std exception (an int), whose line must use the
    // job's unknown-error text.
    f.pipeline->throwing = {{"50001", "bad page"}, {"50003", ""}};
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    f.job().wait();

    std::vector<std::string> failures;
    for (const std::string& line : text::splitText(f.log(), "\r\n")) {
        if (line.find("采集出错") != std::string::npos) {
            // the worker that took the item is either one
            EXPECT_TRUE(line.starts_with("线程：1 ") || line.starts_with("线程：2 ")) << line;
            // Dropping everything up to the first space removes the worker prefix, so the sorted
            // lines compare the same whichever worker failed.
            failures.push_back(line.substr(line.find(' ') + 1));
        }
    }
    std::sort(failures.begin(), failures.end());
    EXPECT_EQ(failures, (std::vector<std::string>{"第：1/3 个宝贝 采集出错（ID：50001）：bad page",
                                                  "第：3/3 个宝贝 采集出错（ID：50003）：未知错误"}));
    EXPECT_EQ(packageIds(f.packageBytes()), std::vector<std::string>{"50002"});
    ASSERT_EQ(f.list.rowCount(), 2u);
    EXPECT_EQ(f.observer.summaries().at(0).failed, 2);
}

// Rows whose ID column is empty or blank are dropped by prepare itself; a run with no items still
// writes the layout's header.
TEST(CollectionJob, RowsWithoutIdAreRemovedAndAnEmptyRunWritesTheHeader) {
    JobFixture f;
    f.list.appendRow({"a", "", "", ""});
    f.list.appendRow({"b", "", "", "  "});
    f.list.appendRow({"c", "", "", ""});
    ASSERT_TRUE(f.job().prepare({}).ready);
    EXPECT_EQ(f.list.rowCount(), 0u);
    ASSERT_TRUE(f.job().start({}));
    f.job().wait();
    // The whole file equals the Assistant5 header, with no data row after it.
    EXPECT_EQ(f.packageBytes(), package::packageHeader(PackageLayout::Assistant5));
    const JobSummary summary = f.observer.summaries().at(0);
    EXPECT_EQ(summary.total, 0);
    EXPECT_EQ(summary.succeeded, 0);
    EXPECT_EQ(summary.failed, 0);
}

// prepare returns the start-check message and refuses when the list is empty, holds more than 1000
// rows, or names a folder that does not exist.
TEST(CollectionJob, PrepareRefusesWithTheMessagesOfTheStartChecks) {
    const struct {
        const char* name;
        int rows;
        std::string saveSetting;
        std::string message; // empty: ready
    } cases[] = {
        {"empty list", 0, "", "列表内没有待采集的宝贝，请先粘贴地址点添加到列表后再点开始采集！"},
        {"1001 rows", 1001, "", "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！"},
        {"1000 rows start", 1000, "", ""},
        {"hint text uses the desktop", 1, "复制路径粘贴在此，保存后生效！不设置默认保存在桌面！", ""},
        // the example is a folder of this system: the default one on the desktop (DESKTOP below)
        {"missing folder", 1, "/nonexistent-fenwright-folder",
         "下载配置中—默认保存位置 设置错误，请参照此形式设置： DESKTOP/Brivola生成数据包"},
    };
    for (const auto& c : cases) {
        JobFixture f;
        f.addRows(c.rows);
        PackageRequest request;
        request.savePathSetting = c.saveSetting;
        std::string message = c.message;
        // The 7 characters of DESKTOP are replaced by the fixture's desktop path in GBK, so the
        // expected message matches that fixture.
        if (const std::size_t at = message.find("DESKTOP"); at != std::string::npos) {
            message.replace(at, 7, text::utf8ToGbk(f.desktop.path().string()));
        }
        const PrepareResult result = f.job().prepare(request);
        // The case is expected to be ready exactly when its message is empty.
        EXPECT_EQ(result.ready, c.message.empty()) << c.name;
        EXPECT_EQ(result.message, message) << c.name;
    }
}

// A write failure at the end is reported through summary.error and the log, and no item is removed
// from the list.
TEST(CollectionJob, AnUnwritablePackageIsReportedAndTheListKeepsEveryItem) {
    JobFixture f;
    f.addRows(3);
    // The path is accepted on its name alone; the write fails only later, when the job tries to
    // create the file under /proc.
    const PathChoice choice = choosePackagePath("/proc/fenwright-cannot-write/out.csv");
    ASSERT_TRUE(choice.accepted);
    ASSERT_TRUE(f.job().prepare(packageAt(choice.location)).ready);
    ASSERT_TRUE(f.job().start({}));
    f.job().wait();
    EXPECT_EQ(f.list.rowCount(), 3u);
    const JobSummary summary = f.observer.summaries().at(0);
    EXPECT_FALSE(summary.packageWritten);
    EXPECT_FALSE(summary.error.empty());
    EXPECT_EQ(f.log().find("文件写成功"), std::string::npos);
    EXPECT_NE(f.log().find(summary.error), std::string::npos);
}

// ".csv" is added when it is missing, and the base name runs up to the last dot. A dot in the
// folder name is not taken as an extension, and a name that is only ".csv" is refused.
TEST(PackagePath, ChangeRules) {
    const struct {
        const char* chosen;
        bool accepted;
        const char* box;
        const char* folder;
        const char* base;
    } cases[] = {
        {"/home/u/out", true, "/home/u/out.csv", "/home/u/", "out"},
        {"/home/u/a.b.csv", true, "/home/u/a.b.csv", "/home/u/", "a.b"},
        {"/home/u/.csv", false, "", "", ""},
        {"/home/u.d/x", true, "/home/u.d/x", "/home/u.d/", "x"},
    };
    for (const auto& c : cases) {
        const PathChoice choice = choosePackagePath(c.chosen);
        EXPECT_EQ(choice.accepted, c.accepted) << c.chosen;
        EXPECT_EQ(choice.pathBoxText, c.box) << c.chosen;
        if (c.accepted) {
            EXPECT_EQ(choice.location.packageFolder, c.folder) << c.chosen;
            EXPECT_EQ(choice.location.packageBaseName, c.base) << c.chosen;
        } else {
            EXPECT_EQ(choice.message, "请检查文件名是否正确！");
        }
    }
}

// A name typed into the path box without a folder goes where the default package would, never into the program's
// working folder; an absolute path stays as typed.
TEST(PackagePath, TypedNameGoesIntoTheDefaultFolder) {
    // Two scratch folders stand in for the desktop and for the save-location setting; both paths
    // are passed to the code in GBK.
    testsupport::TempDir desktop("fenwright-desktop");
    testsupport::TempDir saveFolder("fenwright-save");
    const std::string desktopText = text::utf8ToGbk(desktop.path().string());
    const std::string saveText = text::utf8ToGbk(saveFolder.path().string());
    const struct {
        const char* name;
        std::string typed;
        std::string setting;
        bool accepted;
        std::string path; // the box afterwards
    } cases[] = {
        {"bare name, no setting", "店铺A", "", true, desktopText + "/Brivola生成数据包/店铺A.csv"},
        {"bare name with its extension", "a.csv", saveText, true, saveText + "/a.csv"},
        {"relative path", "sub/a.csv", saveText, true, saveText + "/sub/a.csv"},
        {"absolute path", "/srv/pkg/a", saveText, true, "/srv/pkg/a.csv"},
        {"blanks around", "  a  ", saveText, true, saveText + "/a.csv"},
        {"no base name", ".csv", saveText, false, ""},
    };
    for (const auto& c : cases) {
        // A name that is bare or relative is joined to the setting's folder, or to the desktop
        // default folder when the setting is empty; surrounding blanks are trimmed.
        const PathChoice choice = typedPackagePath(c.typed, c.setting, desktopText);
        EXPECT_EQ(choice.accepted, c.accepted) << c.name;
        EXPECT_EQ(choice.pathBoxText, c.path) << c.name;
        if (c.accepted) {
            EXPECT_EQ(choice.location.packagePath, c.path) << c.name;
        }
    }
    // The bare-name case made the default folder on the desktop when it did not yet exist.
    EXPECT_TRUE(std::filesystem::is_directory(desktop.path() / u8"Brivola生成数据包"));
    // a "默认保存位置：" folder that is gone refuses as the default path does
    const PathChoice gone = typedPackagePath("a", "/nonexistent-fenwright-folder", desktopText);
    EXPECT_FALSE(gone.accepted);
    EXPECT_EQ(gone.message,
              "下载配置中—默认保存位置 设置错误，请参照此形式设置： " + desktopText + "/Brivola生成数据包");
}

// Passing the location from the first prepare back into the next prepare yields the same default
// path.
TEST(PackagePath, CancelledWizardKeepsTheComputedPathForTheNextStart) {
    JobFixture f;
    f.addRows(1);
    const PrepareResult first = f.job().prepare({});
    ASSERT_TRUE(first.ready);
    EXPECT_EQ(first.location.packagePath, f.expectedDefaultPath());
    // the front end hands the path it showed back to the next start
    const PrepareResult second = f.job().prepare(packageAt(first.location));
    ASSERT_TRUE(second.ready);
    EXPECT_EQ(second.location.packagePath, f.expectedDefaultPath());
}

} // namespace
} // namespace fenwright::collect
