#include "itemlist/item_list.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace fenwright::itemlist {
namespace {

ItemRow row(const std::string& name, const std::string& id = "1") {
    return ItemRow{name, "", "http://item/" + id, id};
}

std::vector<std::string> namesOf(const ItemList& list) {
    std::vector<std::string> names;
    for (const ItemRow& r : list.rows()) {
        names.push_back(r.name + "#" + r.id);
    }
    return names;
}

// Mirrors the list the way a view follows it, to show the notifications are enough to stay in step.
class MirrorObserver : public ItemListObserver {
public:
    void onRowAppended(std::size_t index, const ItemRow& r) override {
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
    EXPECT_EQ(list.currentRow(), 1u);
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
    EXPECT_EQ(view.mirror, list.rows());

    list.replaceRows({row("X", "9")});
    EXPECT_EQ(view.mirror, list.rows());
    list.removeObserver(&view);
    list.appendRow(row("Y"));
    EXPECT_EQ(view.mirror.size(), 1u);
}

// A crawl appends while the user deletes selected rows and the view follows: the view must end equal to the
// list and no row may be lost or duplicated.
TEST(ConcurrentItemList, AppendsDeletesAndAViewStayConsistent) {
    ItemList list;
    MirrorObserver view;
    list.addObserver(&view);
    constexpr int kRows = 2000;
    std::atomic<bool> done{false};
    std::thread crawler([&] {
        for (int i = 0; i < kRows; ++i) {
            list.appendRow(row(i % 2 == 0 ? "keep" : "drop", std::to_string(i)));
        }
        done = true;
    });
    std::thread user([&] {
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
    list.removeRowsWhere([](const ItemRow& r) { return r.name == "drop"; });

    ASSERT_EQ(list.rowCount(), static_cast<std::size_t>(kRows / 2));
    for (std::size_t i = 0; i < list.rowCount(); ++i) {
        EXPECT_EQ(list.cell(i, kColumnId), std::to_string(2 * i));
    }
    EXPECT_EQ(view.mirror, list.rows());
}

} // namespace
} // namespace fenwright::itemlist
