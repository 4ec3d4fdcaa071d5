/*
 * Tests the list commands on an ItemList: removing duplicate names, removing rows below a minimum
 * commission, and importing and exporting list files. The fixture captures logged texts through a
 * sink and records shown messages as "text|caption". It works in a temp folder, named after the
 * process id, that it creates and removes.
 */
#include "app/operation_log.h"
#include "app/recording_log_sink.h"
#include "itemlist/item_list.h"
#include "itemlist/list_commands.h"
#include "itemlist/list_file.h"
#include "itemlist/messages.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fenwright::itemlist {
namespace {

class ListCommandsTest : public ::testing::Test {
protected:
    ListCommandsTest() {
        log.addSink(&sink);
        std::filesystem::create_directories(folder);
    }
    ~ListCommandsTest() override {
        log.removeSink(&sink);
        std::filesystem::remove_all(folder);
    }

    void fill(const std::vector<std::pair<std::string, std::string>>& namesAndPrices) {
        int id = 0;
        for (const auto& [name, price] : namesAndPrices) {
            // Ids count up from 0 in fill order, so a row's id and address follow its position
            // when filled.
            list.appendRow(ItemRow{name, price, "http://i/" + std::to_string(id), std::to_string(id)});
            ++id;
        }
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const ItemRow& row : list.rows()) {
            result.push_back(row.name);
        }
        return result;
    }
    std::string lastLogMessage() const {
        const std::string text = sink.texts().back();
        // Drops the leading time stamp, keeping the text from its first double space with its line
        // end.
        return text.substr(text.find("  "));
    }
    ShowMessage recorder() {
        return [this](std::string_view text, std::string_view caption) {
            shown.push_back(std::string(text) + "|" + std::string(caption));
        };
    }

    ItemList list;
    app::OperationLog log;
    app::RecordingLogSink sink;
    std::vector<std::string> shown;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fenwright-listcmd-" + std::to_string(::getpid()));
};

TEST_F(ListCommandsTest, DedupeKeepsTheFirstOfEachName) {
    fill({{"A", "1"}, {"B", "2"}, {"A", "3"}, {"A", "4"}});
    // The two later "A" rows go, and the first "A" keeps its price 1.
    EXPECT_EQ(removeDuplicateRows(list, log), 2u);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(list.cell(0, kColumnPrice), "1");
    EXPECT_EQ(lastLogMessage(), "  去除重复后，余2  个宝贝\r\n");
}

TEST_F(ListCommandsTest, MinimumCommissionDropsTheFraction) {
    struct MinimumCase {
        std::string text;
        int expected;
    };
    // The fraction is dropped toward zero, so "-2.7" gives -2. Empty or unreadable text gives 0.
    for (const MinimumCase& c : std::vector<MinimumCase>{{"1.9", 1}, {" 3", 3}, {"abc", 0}, {"-2.7", -2}, {"", 0}}) {
        EXPECT_EQ(minimumCommissionFromText(c.text), c.expected) << c.text;
    }
    // 1.9 keeps 1 as the minimum: 1.5 and 1 stay, what is below 1 goes (empty and unreadable cells count as 0).
    fill({{"a", "1.5"}, {"b", "1"}, {"c", ""}, {"d", "2.5"}, {"e", "x"}, {"f", "0.9999999999"}, {"g", "0.5"}});
    removeLowCommissionRows(list, minimumCommissionFromText("1.9"), log);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "d", "f"}));
    EXPECT_EQ(lastLogMessage(), "  去除低佣金宝贝后，余4  个宝贝\r\n");
}

TEST_F(ListCommandsTest, ImportOfAnUnreadableFileKeepsTheListAndSaysSo) {
    fill({{"kept", ""}});
    EXPECT_FALSE(importListFile(list, folder / "missing.txt", recorder()));
    EXPECT_EQ(names(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(shown, (std::vector<std::string>{std::string(kImportFailedMessage) + "|" + std::string(kImportCaption)}));
}

TEST_F(ListCommandsTest, ImportReplacesTheWholeListEvenWithoutValidLines) {
    fill({{"old", ""}});
    std::ofstream(folder / "bad.txt") << "only||three||fields\r\n";
    // The file is readable, so the import succeeds and replaces the list with nothing, since its
    // only line has three fields.
    EXPECT_TRUE(importListFile(list, folder / "bad.txt", recorder()));
    EXPECT_EQ(list.rowCount(), 0u);
    EXPECT_EQ(shown.back(), std::string(kImportedMessage) + "|" + std::string(kImportCaption));
}

TEST_F(ListCommandsTest, ExportRoundTripAndAFailedWriteIsReported) {
    fill({{"A", ""}, {"B", "2.5"}});
    EXPECT_TRUE(exportListFile(list, folder / "out.txt", recorder()));
    EXPECT_EQ(shown.back(), std::string(kExportedMessage) + "|Fenwright");
    ItemList back;
    EXPECT_TRUE(importListFile(back, folder / "out.txt", recorder()));
    // Reading the export back gives equal rows, empty price included.
    EXPECT_EQ(back.rows(), list.rows());

    std::ofstream(folder / "a-file") << "x";
    // A path under a regular file cannot be written, which brings the export failure message.
    EXPECT_FALSE(exportListFile(list, folder / "a-file" / "out.txt", recorder()));
    EXPECT_EQ(shown.back(), std::string(kExportFailedMessage) + "|Fenwright");

    ItemList empty;
    shown.clear();
    EXPECT_TRUE(exportListFile(empty, folder / "none.txt", recorder()));
    EXPECT_TRUE(shown.empty());
    // Exporting an empty list shows nothing and creates no file.
    EXPECT_FALSE(std::filesystem::exists(folder / "none.txt"));
}

} // namespace
} // namespace fenwright::itemlist
