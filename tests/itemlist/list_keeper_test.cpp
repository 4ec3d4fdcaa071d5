/*
 * Tests ListKeeper, which loads an ItemList from a shared list file and syncs it with another
 * program's changes to that file. It also tests the row-matching helpers the keeper relies on.
 * Rows match one for one by key as the file stores them, so equal rows count separately. Each
 * merge case changes the list and the file independently, then syncs with or without adopting the
 * file's changes, and checks both sides.
 */
#include "itemlist/item_list.h"
#include "itemlist/list_file.h"
#include "itemlist/list_keeper.h"
#include "itemlist/list_merge.h"
#include "itemlist/list_store.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fenwright::itemlist {
namespace {

// A row named by one word; its id, price and address follow from the name.
ItemRow row(const std::string& name) {
    return {name, "1.00", "http://item.sim.test/item.htm?id=" + name, name};
}

std::vector<ItemRow> rows(const std::vector<std::string>& names) {
    std::vector<ItemRow> result;
    for (const std::string& name : names) {
        result.push_back(row(name));
    }
    return result;
}

std::vector<std::string> names(const std::vector<ItemRow>& rows) {
    std::vector<std::string> result;
    for (const ItemRow& each : rows) {
        result.push_back(each.name);
    }
    return result;
}

std::vector<std::string> fileNames(const std::filesystem::path& file) {
    return names(readListFileStrictly(file).rows);
}

TEST(ListMerge, RowsMissingCountOneForOneAndMatchAsTheFileKeepsThem) {
    const std::vector<ItemRow> fromFile = {ItemRow{"a|b", "1", "http://x/1", "1"}, row("A"), row("A")};
    const std::vector<ItemRow> inMemory = {ItemRow{"a||b", "1", "http://x/1 ", "1"}, row("A"), row("B")};
    // the "||" and the trailing blank are gone in the file; the row is the same row
    EXPECT_EQ(names(rowsMissingFrom(inMemory, fromFile)), std::vector<std::string>{"B"});
    // Each "A" in the file needs its own match, and the list has only one, so the second "A" is
    // missing.
    EXPECT_EQ(names(rowsMissingFrom(fromFile, inMemory)), std::vector<std::string>{"A"});

    std::vector<ItemRow> list = rows({"A", "B", "A", "C", "A"});
    // Removes one row per given key, from the front. Two of the three A rows go, the last stays,
    // and D, which is absent, is ignored.
    removeRowsByKey(list, rows({"A", "A", "D"}));
    EXPECT_EQ(names(list), (std::vector<std::string>{"B", "C", "A"}));
}

// The desktop program and another program (fenwright-cli) change one list file between two syncs.
struct MergeCase {
    const char* name;
    std::vector<std::string> fileAtStart;
    std::function<void(ItemList&)> desktopChange;
    std::function<void(std::vector<ItemRow>&)> otherChange;
    bool adopt;
    std::vector<std::string> fileAfter;
    std::vector<std::string> listAfter;
};

TEST(ListKeeper, NeitherProgramLosesTheOthersChanges) {
    const auto appendRow = [](const char* name) { return [name](ItemList& list) { list.appendRow(row(name)); }; };
    const auto otherAppends = [](const char* name) {
        return [name](std::vector<ItemRow>& now) { now.push_back(row(name)); };
    };
    const auto otherRemoves = [](const char* name) {
        return [name](std::vector<ItemRow>& now) { removeRowsByKey(now, {row(name)}); };
    };
    // In "both append" the file gains the desktop's C after the other's D, and the list gains D
    // after its own C. Each side appends what it lacks at its end.
    const MergeCase cases[] = {
        {"both append",
         {"A", "B"},
         appendRow("C"),
         otherAppends("D"),
         true,
         {"A", "B", "D", "C"},
         {"A", "B", "C", "D"}},
        {"desktop deletes while the other appends",
         {"A", "B"},
         [](ItemList& list) { list.removeRow(1); },
         otherAppends("D"),
         true,
         {"A", "D"},
         {"A", "D"}},
        {"clear keeps the other's new row",
         {"A", "B"},
         [](ItemList& list) { list.clear(); },
         otherAppends("D"),
         true,
         {"D"},
         {"D"}},
        {"import replaces only the desktop's rows",
         {"A", "B"},
         [](ItemList& list) {
             list.replaceRows(rows({"X", "Y"}));
         },
         otherAppends("D"),
         true,
         {"D", "X", "Y"},
         {"X", "Y", "D"}},
        {"a job's removal by the other reaches the list",
         {"A", "B", "C"},
         appendRow("E"),
         otherRemoves("B"),
         true,
         {"A", "C", "E"},
         {"A", "C", "E"}},
        {"while a job runs the list is left as it is",
         {"A", "B", "C"},
         appendRow("E"),
         otherRemoves("B"),
         false,
         {"A", "C", "E"},
         {"A", "B", "C", "E"}},
        {"one of two equal rows",
         {"A", "A"},
         [](ItemList& list) { list.removeRow(0); },
         otherAppends("A"),
         true,
         {"A", "A"},
         {"A", "A"}},
        {"nothing changed anywhere", {"A"}, [](ItemList&) {}, [](std::vector<ItemRow>&) {}, true, {"A"}, {"A"}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::TempDir folder("fenwright-keeper");
        const auto file = ListKeeper::listFileOf(folder.path());
        ASSERT_TRUE(writeListFile(file, rows(c.fileAtStart)));
        ItemList list;
        ListKeeper keeper(file);
        ASSERT_EQ(keeper.load(list).state, ListReadState::Read);
        ASSERT_EQ(names(list.rows()), c.fileAtStart);

        // The desktop change is made in memory and the other change goes straight to the file, so
        // the sync must reconcile both.
        c.desktopChange(list);
        ASSERT_NE(updateListFile(file, c.otherChange, false).state, ListUpdateState::WriteFailed);
        // With adopt false the file still takes the desktop's changes, but the list keeps its
        // rows, which is why B stays in the list in that case.
        const ListKeeper::SyncResult result = keeper.sync(list, c.adopt);
        EXPECT_TRUE(result.state == ListUpdateState::Written || result.state == ListUpdateState::Unchanged);
        EXPECT_EQ(fileNames(file), c.fileAfter);
        EXPECT_EQ(names(list.rows()), c.listAfter);

        // a second sync with nothing new changes neither side; the next one in a quiet moment takes the rest in
        keeper.sync(list, c.adopt);
        EXPECT_EQ(fileNames(file), c.fileAfter);
        keeper.sync(list, true);
        EXPECT_EQ(fileNames(file), c.fileAfter);
        std::vector<std::string> listNow = names(list.rows());
        std::vector<std::string> fileNow = c.fileAfter;
        std::sort(listNow.begin(), listNow.end());
        std::sort(fileNow.begin(), fileNow.end());
        // Once a sync has adopted, the list and file hold the same rows, though perhaps in a
        // different order.
        EXPECT_EQ(listNow, fileNow);
    }
}

TEST(ListKeeper, AdoptionKeepsTheSelectionOfTheRowsThatStay) {
    const testsupport::TempDir folder("fenwright-keeper");
    const auto file = ListKeeper::listFileOf(folder.path());
    ASSERT_TRUE(writeListFile(file, rows({"A", "B", "C"})));
    ItemList list;
    ListKeeper keeper(file);
    keeper.load(list);
    list.setSelected(2, true);
    updateListFile(
        file, [](std::vector<ItemRow>& now) { removeRowsByKey(now, {row("A")}); }, false);
    const ListKeeper::SyncResult result = keeper.sync(list, true);
    // A was removed in the file, so it is dropped from the list, and there was nothing new to
    // adopt.
    EXPECT_EQ(result.droppedRows, 1u);
    EXPECT_EQ(result.adoptedRows, 0u);
    EXPECT_EQ(names(list.rows()), (std::vector<std::string>{"B", "C"}));
    // C was selected at index 2 and stays selected at its new index 1.
    EXPECT_EQ(list.selectedRows(), std::vector<std::size_t>{1});
}

TEST(ListKeeper, AFileThatIsNotAListIsNeverWrittenAndTheChangesWaitForIt) {
    const testsupport::TempDir folder("fenwright-keeper");
    const auto file = ListKeeper::listFileOf(folder.path());
    const std::string notAList = "A||A||1.00||http://x/A\r\nthis is not a row\r\n";
    folder.writeFile("list.txt", notAList);
    ItemList list;
    ListKeeper keeper(file);
    const ListFileContent loaded = keeper.load(list);
    EXPECT_EQ(loaded.state, ListReadState::BadLine);
    EXPECT_EQ(loaded.badLineNumber, 2u);
    EXPECT_EQ(list.rowCount(), 0u);

    list.appendRow(row("N"));
    EXPECT_EQ(keeper.sync(list, true).state, ListUpdateState::BadLine);
    // The bad file is left byte for byte as it was, and the new row waits in the list.
    EXPECT_EQ(testsupport::TempDir::readFile(file), notAList);
    EXPECT_EQ(names(list.rows()), std::vector<std::string>{"N"});

    // once the file is mended the waiting row goes in beside what the file holds
    ASSERT_TRUE(writeListFile(file, rows({"A"})));
    EXPECT_EQ(keeper.sync(list, true).state, ListUpdateState::Written);
    EXPECT_EQ(fileNames(file), (std::vector<std::string>{"A", "N"}));
    // The file appends N after its A, and the list appends the adopted A after its N.
    EXPECT_EQ(names(list.rows()), (std::vector<std::string>{"N", "A"}));
}

TEST(ListKeeper, AMissingFileIsAnEmptyListAndTheFirstChangeCreatesIt) {
    const testsupport::TempDir folder("fenwright-keeper");
    const auto file = ListKeeper::listFileOf(folder.path());
    ItemList list;
    list.appendRow(row("old"));
    ListKeeper keeper(file);
    EXPECT_EQ(keeper.load(list).state, ListReadState::Missing);
    // Loading a missing file empties the list, so the row appended before the load is gone.
    EXPECT_EQ(list.rowCount(), 0u);
    list.appendRow(row("A"));
    // The first sync creates the file.
    EXPECT_EQ(keeper.sync(list, true).state, ListUpdateState::Written);
    EXPECT_EQ(fileNames(file), std::vector<std::string>{"A"});
}

} // namespace
} // namespace fenwright::itemlist
