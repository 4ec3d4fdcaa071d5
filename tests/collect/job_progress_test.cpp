#include "collect/job_progress.h"
#include "job_fixture.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace fenwright::collect {
namespace {

using namespace std::chrono_literals;

TEST(JobProgress, CountsOutcomesAndEstimatesTheTimeLeftFromThePaceSoFar) {
    JobProgress::Clock::time_point now{};
    JobProgress progress([&now] { return now; });
    progress.start(10);
    EXPECT_FALSE(progress.figures().timeLeft.has_value()); // no pace before the first item

    struct Step {
        std::chrono::seconds at;
        bool succeeded;
        int done, succeededCount, failed;
        std::chrono::seconds left;
    };
    const Step steps[] = {
        {2s, true, 1, 1, 0, 18s},  // 2 s an item, 9 to go
        {4s, false, 2, 1, 1, 16s}, // same pace
        {16s, true, 3, 2, 1, 37s}, // slower: 16/3 s an item, 7 to go
    };
    for (const Step& step : steps) {
        now = JobProgress::Clock::time_point(step.at);
        const ProgressFigures figures = progress.itemDone(step.succeeded);
        EXPECT_EQ(figures.done, step.done);
        EXPECT_EQ(figures.total, 10);
        EXPECT_EQ(figures.succeeded, step.succeededCount);
        EXPECT_EQ(figures.failed, step.failed);
        EXPECT_EQ(figures.timeLeft, step.left);
    }
}

// A resumed job starts from the items an earlier run collected; its pace comes from this run's items alone.
TEST(JobProgress, AResumedJobCountsTheEarlierItemsButNotTowardThePace) {
    JobProgress::Clock::time_point now{};
    JobProgress progress([&now] { return now; });
    progress.start(10, 4);
    ProgressFigures figures = progress.figures();
    EXPECT_EQ(figures.done, 4);
    EXPECT_EQ(figures.succeeded, 4);
    EXPECT_EQ(figures.failed, 0);
    EXPECT_FALSE(figures.timeLeft.has_value());

    now = JobProgress::Clock::time_point(6s);
    figures = progress.itemDone(true);
    EXPECT_EQ(figures.done, 5);
    EXPECT_EQ(figures.succeeded, 5);
    EXPECT_EQ(figures.timeLeft, 30s); // 6 s an item, 5 to go

    progress.start(3, 7); // more than the list holds now: never past the total
    EXPECT_EQ(progress.figures().done, 3);
}

TEST(JobProgress, TheCountNeverPassesTheTotalAndTheLineNamesEveryFigure) {
    JobProgress progress;
    progress.start(1);
    progress.itemDone(true);
    const ProgressFigures figures = progress.itemDone(false);
    EXPECT_EQ(figures.total, 2);
    EXPECT_EQ(figures.timeLeft, 0s);

    const struct {
        ProgressFigures figures;
        const char8_t* line;
    } cases[] = {
        {{0, 300, 0, 0, std::nullopt}, u8"0/300  成功 0  失败 0"},
        {{12, 300, 11, 1, 42s}, u8"12/300  成功 11  失败 1  剩余 0:42"},
        {{299, 300, 250, 49, 3725s}, u8"299/300  成功 250  失败 49  剩余 62:05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(progressLineUtf8(c.figures), reinterpret_cast<const char*>(c.line));
    }
}

// What a progress display was asked to show, and how often the job ended.
class ShownProgress : public ProgressObserver {
public:
    using ProgressObserver::ProgressObserver;
    std::vector<ProgressFigures> shown;
    int finishes = 0;

private:
    void show(const ProgressFigures& figures) override { shown.push_back(figures); }
    void finish() override { ++finishes; }
};

// A display starts at a job's first item or at its resume, shows every item done, passes every call on, and
// counts the next job from its own start.
TEST(ProgressObserver, StartsOnceAJobShowsEachItemAndCountsTheNextJobAfresh) {
    RecordingObserver next;
    ShownProgress progress(next);
    progress.onItemStarted(1, 1, 3);
    progress.onItemStarted(2, 2, 3);
    progress.onItemDone(1, 1, true);
    ASSERT_EQ(progress.shown.size(), 2u);
    EXPECT_EQ(progress.shown[0].done, 0);
    EXPECT_EQ(progress.shown[1].done, 1);
    progress.onJobFinished({});
    EXPECT_EQ(progress.finishes, 1);

    progress.onResumed(2, 5);
    progress.onItemStarted(1, 3, 5);
    progress.onItemDone(1, 3, false);
    ASSERT_EQ(progress.shown.size(), 4u);
    EXPECT_EQ(progress.shown[2].done, 2);
    EXPECT_EQ(progress.shown[2].total, 5);
    EXPECT_EQ(progress.shown[3].done, 3);
    EXPECT_EQ(progress.shown[3].failed, 1);

    EXPECT_EQ(next.itemsDone(), 2);
    EXPECT_EQ(next.resumes(), (std::vector<std::pair<int, int>>{{2, 5}}));
    EXPECT_EQ(next.summaries().size(), 1u);
}

} // namespace
} // namespace fenwright::collect
