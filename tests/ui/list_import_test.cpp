/*
 * Import tests over one two-row file, run against lists that start with 0, 3 and 1 rows. When a
 * question is expected, a handler answers it by clicking the button with that caption. Each case
 * then checks the question's text with the current row count, the row count after the import and
 * the first row's id. It also checks that exactly one message appears when the import went
 * through.
 */
#include "program_fixture.h"
#include "support/temp_dir.h"
#include "ui/collect_tab.h"
#include "ui/qt_text.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <fstream>

// "导入列表" replaces the whole list: a list that holds rows is replaced only after 是, as "清空" asks.
namespace fenwright::ui::testing {
namespace {

class ListImport : public ProgramFixture {
protected:
    testsupport::TempDir data{"fenwright-ui"};
    void SetUp() override { startProgram(data.path()); }
};

TEST_F(ListImport, AListThatHoldsRowsIsReplacedOnlyAfterYes) {
    const std::filesystem::path file = data.path() / "import.txt";
    // Binary mode keeps the CRLF line ends as written. Each line holds four fields separated by
    // "||".
    std::ofstream(file, std::ios::binary) << "a||1||1.00||https://item.sim.test/item.htm?id=1\r\n"
                                             "b||2||2.00||https://item.sim.test/item.htm?id=2\r\n";
    const struct {
        const char* name;
        std::size_t rowsBefore;
        const char8_t* answer; // none: no question
        std::size_t rowsAfter;
        const char* firstId;
    } cases[] = {
        {"empty list: no question", 0, nullptr, 2, "1"},
        {"否 keeps the list", 3, u8"否", 3, "old0"},
        {"是 replaces it", 1, u8"是", 2, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context->items.clear();
        for (std::size_t i = 0; i < c.rowsBefore; ++i) {
            // The old rows carry ids old0, old1 and so on, so a kept list shows "old0" as its
            // first id.
            context->items.appendRow({"old", "", "", "old" + std::to_string(i)});
        }
        messages.clear();
        QString question;
        if (c.answer != nullptr) {
            whenModalOpens<QMessageBox>([&question, answer = c.answer](QMessageBox* box) {
                question = box->text();
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == u8q(answer)) {
                        button->click();
                    }
                }
            });
        }
        // importListFrom is called with the path directly, with no file dialog.
        window->collectTab()->importListFrom(QString::fromStdString(file.string()));
        if (c.answer != nullptr) {
            EXPECT_EQ(question, u8q(u8"导入的列表将替换列表中现有的 ") + QString::number(c.rowsBefore) +
                                    u8q(u8" 个宝贝，确定导入吗？"));
        }
        // The ASSERT ends the case before cell(0, …) is read if the row count is wrong.
        ASSERT_EQ(context->items.rowCount(), c.rowsAfter);
        EXPECT_EQ(context->items.cell(0, itemlist::kColumnId), c.firstId);
        // the import's own message only when it imported
        EXPECT_EQ(messages.size(), c.rowsAfter == 2 ? 1u : 0u);
    }
}

} // namespace
} // namespace fenwright::ui::testing
