/*
 * Tests ItemList, a row store with per-row selection and observer notifications. It covers
 * deletion by selection, index or predicate, the current row, and how appends, removals and
 * selection changes are reported. MirrorObserver rebuilds the list from the single-row
 * notifications alone. RecordingObserver records the bulk and selection ones. A last test appends
 * from one thread while another deletes selected rows, then checks that the mirror still equals
 * the list.
 */
#include "itemlist/item_list.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace fenwright::itemlist {
namespace {

ItemRow row(const std::string& name, const std::string& id = "1") {
    // The price stays empty and the address follows from the id, so two calls with the same
    // arguments give equal rows.
    return ItemRow{name, "", "http://item/" + id, id};
}

std::vector<std::string> namesOf(const ItemList& list) {
    std::vector<std::string> names;
    for (const ItemRow& r : list.rows()) {
        // Joins name and id with '#' so checks can tell apart rows that share a name.
        names.push_back(r.name + "#" + r.id);
    }
    return names;
}

// Mirrors the list the way a view follows it, to show the notifications are enough to stay in step.
class MirrorObserver : public ItemListObserver {
public:
    void onRowAppended(std::size_t index, const ItemRow& r) override {
        // Inserts at the reported index rather than at the end, so the mirror only matches if each
        // notification names the right position.
        mirror.insert(mirror.begin() + static_cast<std::ptrdiff_t>(index), r);
    }
    void onRowRemoved(std::size_t index) override { mirror.erase(mirror.begin() + static_cast<std::ptrdiff_t>(index)); }
    void onCleared() override { mirror.clear(); }
    std::vector<ItemRow> mirror;
};

TEST(ItemList, DeleteSelectedRowsRemovesTheSelectedRowsNotNamesakesAboveThem) {
    ItemList list;
    list.appendRow(row("A", "1"));
    list.appendRow(row("B", "2"));
    list.appendRow(row("A", "3"));
    list.appendRow(row("a", "4"));
    list.setSelected(2, true);
    list.setSelected(3, true);

    // Only rows 2 and 3 go, though row 0 carries the same name "A" as row 2: the selection
    // decides, not the name.
    EXPECT_EQ(list.deleteSelectedRows(), 2u);

    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"A#1", "B#2"}));
    EXPECT_TRUE(list.selectedRows().empty());
}

TEST(ItemList, CurrentRowIsTheFirstSelectedRow) {
    ItemList list;
    for (const char* name : {"A", "B", "C"}) {
        list.appendRow(row(name));
    }
    EXPECT_FALSE(list.currentRow().has_value());
    list.setSelected(2, true);
    list.setSelected(1, true);
    // Row 2 was selected before row 1, yet the current row is the lowest selected index.
    EXPECT_EQ(list.currentRow(), 1u);
    // A cell past the last row reads as an empty string.
    EXPECT_EQ(list.cell(9, kColumnName), "");
}

TEST(ItemList, ObserverNotificationsKeepAViewInStep) {
    ItemList list;
    MirrorObserver view;
    list.addObserver(&view);
    list.appendRow(row("A", "1"));
    list.appendRow(row("B", "2"));
    list.appendRow(row("C", "3"));
    list.setSelected(0, true);
    list.setSelected(2, true);
    list.deleteSelectedRows();
    list.appendRow(row("D", "4"));
    list.removeRowsWhere([](const ItemRow& r) { return r.name == "D"; });
    list.appendRow(row("E", "5"));
    list.appendRows({row("F", "6"), row("G", "7")});
    // This follows selected deletions, a predicate removal, and single and bulk appends. The
    // mirror, built from single-row notifications only, still equals the list, so bulk changes
    // reach observers that override nothing else.
    EXPECT_EQ(view.mirror, list.rows());

    list.replaceRows({row("X", "9")});
    EXPECT_EQ(view.mirror, list.rows());
    list.removeObserver(&view);
    list.appendRow(row("Y"));
    // A removed observer hears nothing more, so the mirror still holds only X.
    EXPECT_EQ(view.mirror.size(), 1u);
}

// Records what a view is told, to show a bulk change arrives as one notification naming every removed run.
class RecordingObserver : public ItemListObserver {
public:
    void onRowAppended(std::size_t, const ItemRow&) override { ++appended; }
    void onRowRemoved(std::size_t) override { ++singleRemovals; }
    void onCleared() override {}
    // Keeps each bulk removal's ranges whole, to compare them with the expected runs.
    void onRowsRemoved(const std::vector<RowRange>& ranges) override { removals.push_back(ranges); }
    void onSelectionChanged() override { ++wholeSelection; }
    void onRowSelectionChanged(std::size_t index, bool selected) override {
        rowSelection.emplace_back(index, selected);
    }
    int appended = 0;
    int singleRemovals = 0;
    int wholeSelection = 0;
    std::vector<std::vector<RowRange>> removals;
    std::vector<std::pair<std::size_t, bool>> rowSelection;
};

TEST(ItemList, RemoveRowsTakesExactlyTheRowsAtTheIndexesInOneNotification) {
    // rows with equal content: only the indexes decide, never the text
    struct Case {
        std::vector<std::size_t> indexes;
        const char* remaining;
        std::vector<RowRange> ranges;
    };
    // Each case removes indexes from rows A A B A B (ids 0 to 4), with row 2 selected. Ranges are
    // (first index, count) in positions before the removal. Repeated and out-of-range indexes are
    // ignored: {4, 0, 0, 9} removes rows 0 and 4, leaves ABA, and is reported as {0,1} then {4,1}.
    const Case cases[] = {
        {{}, "AABAB", {}},
        {{1}, "ABAB", {{1, 1}}},
        {{4, 0, 0, 9}, "ABA", {{0, 1}, {4, 1}}},
        {{0, 1, 2, 3, 4}, "", {{0, 5}}},
    };
    for (const Case& c : cases) {
        ItemList list;
        const std::string names = "AABAB";
        for (std::size_t i = 0; i < names.size(); ++i) {
            list.appendRow(row(std::string(1, names[i]), std::to_string(i)));
        }
        list.setSelected(2, true);
        RecordingObserver view;
        list.addObserver(&view);

        const std::size_t removed = list.removeRows(c.indexes);

        std::string remaining;
        for (std::size_t i = 0; i < list.rowCount(); ++i) {
            remaining += list.cell(i, kColumnName);
        }
        EXPECT_EQ(remaining, c.remaining);
        // The returned count matches what actually went, so ignored indexes are not counted.
        EXPECT_EQ(removed, names.size() - remaining.size());
        if (c.ranges.empty()) {
            // An empty index list sends no notification at all.
            EXPECT_TRUE(view.removals.empty());
        } else {
            ASSERT_EQ(view.removals.size(), 1u);
            EXPECT_EQ(view.removals.front(), c.ranges);
        }
        // row 2 (selected) survives every case but the last, and keeps its selection wherever it moved
        const auto selected = list.selectedRows();
        if (!remaining.empty()) {
            ASSERT_EQ(selected.size(), 1u);
            // Checked by id because names repeat: the selected row is still id 2 after the rows
            // before it shifted.
            EXPECT_EQ(list.cell(selected.front(), kColumnId), "2");
        }
        list.removeObserver(&view);
    }
}

TEST(ItemList, RemoveRowsWhereRemovesThePickedRowsInOnePassAndKeepsTheSelectionOfTheRest) {
    struct Case {
        const char* names;       // one letter per row
        const char* removeNames; // letters the predicate picks
        const char* selected;    // letters selected before the removal
        const char* remaining;
        std::vector<RowRange> ranges;
    };
    // In "AXXBXCXX" the X rows at 1, 2, 4, 6 and 7 come as three runs, {1,2}, {4,1} and {6,2}.
    // Adjacent rows merge, and indexes are those before the removal.
    const Case cases[] = {
        {"ABCDE", "", "B", "ABCDE", {}},
        {"ABCDE", "ABCDE", "AC", "", {{0, 5}}},
        {"ABCDE", "A", "B", "BCDE", {{0, 1}}},
        {"ABCDE", "E", "AE", "ABCD", {{4, 1}}},
        {"AXXBXCXX", "X", "BC", "ABC", {{1, 2}, {4, 1}, {6, 2}}},
        {"XAXBX", "X", "AX", "AB", {{0, 1}, {2, 1}, {4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.names) + " minus " + c.removeNames);
        ItemList list;
        const std::string names = c.names;
        for (std::size_t i = 0; i < names.size(); ++i) {
            list.appendRow(row(std::string(1, names[i]), std::to_string(i)));
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            // A row is selected when its letter is among the case's selected letters, so "X"
            // selects every X row.
            if (std::string(c.selected).find(names[i]) != std::string::npos) {
                list.setSelected(i, true);
            }
        }
        RecordingObserver view;
        list.addObserver(&view);
        const std::string pick = c.removeNames;

        const std::size_t removed =
            list.removeRowsWhere([&pick](const ItemRow& r) { return pick.find(r.name) != std::string::npos; });

        std::string remaining;
        std::string remainingSelected;
        for (std::size_t i = 0; i < list.rowCount(); ++i) {
            remaining += list.cell(i, kColumnName);
            if (list.isSelected(i)) {
                remainingSelected += list.cell(i, kColumnName);
            }
        }
        EXPECT_EQ(remaining, c.remaining);
        EXPECT_EQ(removed, names.size() - remaining.size());
        std::string expectedSelected;
        for (char name : remaining) {
            if (std::string(c.selected).find(name) != std::string::npos) {
                expectedSelected += name;
            }
        }
        // The surviving rows selected before are exactly those selected after, though they moved
        // up.
        EXPECT_EQ(remainingSelected, expectedSelected);
        if (c.ranges.empty()) {
            EXPECT_TRUE(view.removals.empty());
        } else {
            ASSERT_EQ(view.removals.size(), 1u);
            EXPECT_EQ(view.removals.front(), c.ranges);
        }
        // The removal arrives only through onRowsRemoved, never row by row.
        EXPECT_EQ(view.singleRemovals, 0);
        list.removeObserver(&view);
    }
}

TEST(ItemList, SelectingOneRowNotifiesThatRowAndDeleteSelectedNotifiesOnce) {
    ItemList list;
    for (const char* name : {"A", "B", "C", "D"}) {
        list.appendRow(row(name));
    }
    RecordingObserver view;
    list.addObserver(&view);
    list.setSelected(1, true);
    list.setSelected(1, true); // no change, no notification
    list.setSelected(3, true);
    list.setSelected(3, false);
    list.setSelected(2, true);
    EXPECT_EQ(view.rowSelection,
              (std::vector<std::pair<std::size_t, bool>>{{1, true}, {3, true}, {3, false}, {2, true}}));
    // Single-row changes never fall back to the whole-selection notification.
    EXPECT_EQ(view.wholeSelection, 0);

    EXPECT_EQ(list.deleteSelectedRows(), 2u);
    ASSERT_EQ(view.removals.size(), 1u);
    // Rows 1 and 2 are adjacent, so they come as the single run {1, 2}.
    EXPECT_EQ(view.removals.front(), (std::vector<RowRange>{{1, 2}}));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"A#1", "D#1"}));

    list.replaceRows({row("X"), row("Y")});
    EXPECT_EQ(view.appended, 2); // the default bulk append replays row by row for simple observers
}

TEST(ItemList, AppendRowsIsOneNotificationFromTheFirstNewRowAndNoneForNoRows) {
    struct Batches : ItemListObserver {
        void onRowAppended(std::size_t, const ItemRow&) override { ++single; }
        void onRowRemoved(std::size_t) override {}
        void onCleared() override {}
        void onRowsAppended(std::size_t first, const std::vector<ItemRow>& rows) override {
            batches.emplace_back(first, rows.size());
        }
        int single = 0;
        std::vector<std::pair<std::size_t, std::size_t>> batches;
    } view;
    ItemList list;
    list.appendRow(row("A", "1"));
    list.addObserver(&view);
    // The empty batch sends nothing. The two-row batch is reported once, from index 1, after the
    // existing row A.
    list.appendRows({});
    list.appendRows({row("B", "2"), row("C", "3")});
    EXPECT_EQ(view.batches, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}}));
    EXPECT_EQ(view.single, 0);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"A#1", "B#2", "C#3"}));
    list.removeObserver(&view);
}

// A crawl appends while the user deletes selected rows and the view follows: the view must end equal to the
// list and no row may be lost or duplicated.
TEST(ConcurrentItemList, AppendsDeletesAndAViewStayConsistent) {
    ItemList list;
    MirrorObserver view;
    list.addObserver(&view);
    constexpr int kRows = 2000;
    std::atomic<bool> done{false};
    // Appends 2000 rows: even ids are "keep" and odd ids are "drop", while the user thread deletes
    // the drop rows it has selected.
    std::thread crawler([&] {
        for (int i = 0; i < kRows; ++i) {
            list.appendRow(row(i % 2 == 0 ? "keep" : "drop", std::to_string(i)));
        }
        done = true;
    });
    std::thread user([&] {
        // Selects every drop row it sees and deletes them, repeating until the crawler is done.
        // Rows can arrive between the scan and the delete.
        while (!done) {
            const std::size_t count = list.rowCount();
            for (std::size_t i = 0; i < count; ++i) {
                if (list.cell(i, kColumnName) == "drop") {
                    list.setSelected(i, true);
                }
            }
            list.deleteSelectedRows();
        }
    });
    crawler.join();
    user.join();
    // Drop rows appended after the user thread's last pass go here, so exactly the 1000 even ids
    // remain.
    list.removeRowsWhere([](const ItemRow& r) { return r.name == "drop"; });

    ASSERT_EQ(list.rowCount(), static_cast<std::size_t>(kRows / 2));
    for (std::size_t i = 0; i < list.rowCount(); ++i) {
        // Row i must hold id 2i: no keep row was lost, duplicated or reordered.
        EXPECT_EQ(list.cell(i, kColumnId), std::to_string(2 * i));
    }
    EXPECT_EQ(view.mirror, list.rows());
}

} // namespace
} // namespace fenwright::itemlist
