// Figures for the list operations at 1,000 and 20,000 rows: dedupe, delete selected, minimum commission, and
// loading and saving the list file. One line per operation and size: "list <operation> <rows> <ms>".
#include "app/operation_log.h"
#include "itemlist/item_list.h"
#include "itemlist/list_commands.h"
#include "itemlist/list_file.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using fenwright::itemlist::ItemList;
using fenwright::itemlist::ItemRow;

// A third of the names repeat, prices spread over 0-99 so a minimum of 50 removes about half the rows.
std::vector<ItemRow> sampleRows(std::size_t count) {
    std::vector<ItemRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Ids count up from a fixed base, so every row's id and address differ.
        const std::string id = std::to_string(600000000000 + i);
        // Rows divisible by three take the name of row i / 3: row 3 is named "宝贝 sample item 1",
        // like row 1. Prices are i % 100.
        rows.push_back(ItemRow{"宝贝 sample item " + std::to_string(i % 3 == 0 ? i / 3 : i), std::to_string(i % 100),
                               "http://item.taobao.com/item.htm?id=" + id, id});
    }
    return rows;
}

template <class Work>
double milliseconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void print(const char* operation, std::size_t rows, double ms) {
    std::printf("list %-18s %6zu %10.2f\n", operation, rows, ms);
}

} // namespace

int main() {
    fenwright::app::OperationLog log;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fenwright-list-bench-" + std::to_string(::getpid()) + ".txt");
    for (const std::size_t count : {std::size_t{1000}, std::size_t{20000}}) {
        ItemList list;
        list.replaceRows(sampleRows(count));
        print("dedupe", count, milliseconds([&] { fenwright::itemlist::removeDuplicateRows(list, log); }));

        // Fresh rows before each operation, because the one before changed the list.
        list.replaceRows(sampleRows(count));
        // Selects the even rows: 500 of 1,000, 10,000 of 20,000.
        for (std::size_t i = 0; i < count; i += 2) {
            list.setSelected(i, true);
        }
        print("delete-selected", count, milliseconds([&] { list.deleteSelectedRows(); }));

        list.replaceRows(sampleRows(count));
        print("min-commission", count,
              milliseconds([&] { fenwright::itemlist::removeLowCommissionRows(list, 50, log); }));

        // Saved from fresh rows, not from the list the minimum-commission step left.
        const std::vector<ItemRow> rows = sampleRows(count);
        print("save", count, milliseconds([&] { fenwright::itemlist::writeListFile(file, rows); }));
        print("load", count, milliseconds([&] {
                  // The list is replaced only when the read returns rows; a failed read is timed
                  // all the same.
                  if (auto loaded = fenwright::itemlist::readListFile(file)) {
                      list.replaceRows(std::move(*loaded));
                  }
              }));
    }
    // The error_code overload keeps a missing file from throwing.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return 0;
}
