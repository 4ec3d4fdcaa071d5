#include "collect/job_observer.h"
#include "program_fixture.h"
#include "support/temp_dir.h"
#include "ui/completion_window.h"
#include "ui/qt_text.h"

#include <QLabel>
#include <QLayout>

// "复制完成！" counts three outcomes: the rows written (finished and incomplete), how many of those are incomplete
// (always shown, 0 included), and the failed items.
namespace fenwright::ui::testing {
namespace {

class CompletionCounts : public ProgramFixture {
protected:
    testsupport::TempDir data{"fenwright-ui"};
    void SetUp() override { startProgram(data.path()); }
};

TEST_F(CompletionCounts, IncompleteRowsAreCountedAmongTheWrittenOnesAndShownAfterThem) {
    const struct {
        const char* name;
        int succeeded;
        int incomplete;
        int failed;
    } cases[] = {{"all finished", 5, 0, 0}, {"some incomplete", 5, 2, 1}, {"all incomplete", 3, 3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        collect::JobSummary summary;
        summary.total = c.succeeded + c.failed;
        summary.succeeded = c.succeeded;
        summary.failed = c.failed;
        summary.packageWritten = true;
        for (int i = 0; i < c.incomplete; ++i) {
            summary.incomplete.push_back({});
        }
        CompletionWindow done(*context, summary, window.get());
        done.show();
        EXPECT_EQ(done.succeededLabel()->text(), u8q(u8"成功下载： ") + QString::number(c.succeeded));
        EXPECT_EQ(done.incompleteLabel()->text(), u8q(u8"其中不完整： ") + QString::number(c.incomplete));
        EXPECT_EQ(done.failedLabel()->text(), u8q(u8"下载失败： ") + QString::number(c.failed));
        EXPECT_TRUE(done.incompleteLabel()->isVisible());
        // right below the line whose rows it is part of
        QLayout* lines = done.layout();
        EXPECT_EQ(lines->indexOf(done.incompleteLabel()), lines->indexOf(done.succeededLabel()) + 1);
    }
}

} // namespace
} // namespace fenwright::ui::testing
