#include "app/profile_file.h"
#include "app/settings_io.h"
#include "app/settings_messages.h"
#include "collect/job_fixture.h"
#include "collect/job_settings.h"
#include "package/csv_reader.h"
#include "package/package_header.h"
#include "text/edge_text.h"

#include <gtest/gtest.h>

namespace fenwright::collect {
namespace {

class QuietMessages : public app::SettingsMessages {
public:
    void message(std::string_view, std::string_view) override {}
};

// The configuration tab over a fresh settings file (5.X layout, "采集折后价" ticked), as a front end holds it.
class ConfigTab {
public:
    ConfigTab() {
        app::writeFreshSettingsFile(app::settingsFilePath(m_data.path()));
        app::loadSettings(m_file, m_state);
    }
    // The snapshot a front end takes when it starts a job.
    JobSettings snapshot() const { return takeJobSettings(m_state, {}, m_data.path(), {}); }
    // The user ticks the 4.X layout, unticks "采集折后价" and presses "保存配置".
    app::SaveOutcome saveOtherChoices() {
        m_state.setLayoutChoice(4);
        m_state.setChecked(app::CheckBox::collectDiscountPrice, false);
        QuietMessages messages;
        return app::saveSettings(m_file, m_state, messages);
    }

private:
    testsupport::TempDir m_data{"fenwright-data"};
    app::ProfileFile m_file{app::settingsFilePath(m_data.path())};
    app::SettingsState m_state;
};

struct PackageShape {
    std::string header;
    std::vector<std::size_t> rowSizes;
};

// The package a finished job wrote, as its summary names it (a second job in the same second gets a new name).
PackageShape shapeOf(const JobSummary& summary, model::PackageLayout layout) {
    const std::string bytes = testsupport::TempDir::readFile(text::filePath(summary.packagePath));
    const std::string header = package::packageHeader(layout);
    PackageShape shape{bytes.substr(0, header.size()), {}};
    const auto records = testing::readCsv(bytes.substr(header.size()));
    for (const auto& record : records) {
        shape.rowSizes.push_back(record.size());
    }
    return shape;
}

// Saving the configuration tab with another layout in the middle of a job once wrote the header of the new layout
// over rows of both; the job now runs on the snapshot it started with, and the save counts from the next job.
TEST(ConcurrentJobSettings, ASaveDuringAJobTakesEffectFromTheNextJob) {
    JobFixture f;
    ConfigTab tab;
    f.addRows(6);
    // rows 1 to 3 are kept before the save, 4 and 5 after it, and item 6 starts after it
    f.pipeline->hold("50004");
    f.pipeline->hold("50005");
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start(tab.snapshot()));
    f.pipeline->waitUntilHeldStarted("50004");
    f.pipeline->waitUntilHeldStarted("50005");
    ASSERT_EQ(tab.saveOtherChoices(), app::SaveOutcome::saved);
    f.pipeline->release("50004");
    f.pipeline->release("50005");
    f.job().wait();

    ASSERT_EQ(f.observer.summaries().size(), 1u);
    const PackageShape first = shapeOf(f.observer.summaries()[0], model::PackageLayout::Assistant5);
    EXPECT_EQ(first.header, package::packageHeader(model::PackageLayout::Assistant5));
    EXPECT_EQ(first.rowSizes, std::vector<std::size_t>(6, 51u));
    for (const auto& visit : f.pipeline->visits()) {
        EXPECT_TRUE(visit.discountOption) << "item " << visit.itemNumber << " saw the option the job started with";
    }

    f.addRows(2, "6000");
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start(tab.snapshot()));
    f.job().wait();
    ASSERT_EQ(f.observer.summaries().size(), 2u);
    const PackageShape next = shapeOf(f.observer.summaries()[1], model::PackageLayout::Assistant4);
    EXPECT_EQ(next.header, package::packageHeader(model::PackageLayout::Assistant4));
    EXPECT_EQ(next.rowSizes, std::vector<std::size_t>(2, 46u));
    const auto visits = f.pipeline->visits();
    ASSERT_EQ(visits.size(), 8u);
    EXPECT_FALSE(visits[6].discountOption);
    EXPECT_FALSE(visits[7].discountOption);
}

} // namespace
} // namespace fenwright::collect
