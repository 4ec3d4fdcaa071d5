/*
 * Checks that SettingsState gives whole values while one thread changes them and reloads the file
 * and two others read them. The writer runs 300 rounds of changing the link, hyperlink mode and a
 * check box. Every 50th round it writes zly and xsby to the same value and loads the file into
 * m_state. The readers loop until the writer sets done, and they check that each value they read
 * is one that was written in full.
 */
#include "app/settings_io.h"
#include "app/settings_state.h"
#include "settings_fixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace fenwright::app {
namespace {

class ConcurrentSettingsState : public test::SettingsFixture {};

// Workers read the tab while the user-interface thread edits it and loads the file: every read must see one
// of the values written, never a torn one.
TEST_F(ConcurrentSettingsState, ReadersSeeWholeValuesWhileAWriterChangesThem) {
    ASSERT_TRUE(writeFreshSettingsFile(m_file));
    // The two links differ in length and in letter, so a read that mixes two writes is neither
    // linkA, linkB nor empty.
    const std::string linkA(200, 'a');
    const std::string linkB(300, 'b');
    std::atomic<bool> done{false};
    auto reader = [&] {
        while (!done) {
            const std::string link = m_state.replacementLink();
            EXPECT_TRUE(link.empty() || link == linkA || link == linkB);
            const SettingsControls controls = m_state.controls();
            // Both boxes are loaded from keys written to the same value, so seeing them differ
            // means a reader caught a load halfway through.
            EXPECT_EQ(controls.isChecked(CheckBox::trimLongCustomSaleNames),
                      controls.isChecked(CheckBox::removeSaleProperties))
                << "set together through a load";
            const FailureMode mode = m_state.failureMode();
            EXPECT_TRUE(mode == FailureMode::none || mode == FailureMode::retryThenDelete);
            // No thread sets the layout, so every read must give the loaded 5.
            EXPECT_EQ(m_state.packageLayout(), 5);
        }
    };
    std::thread first(reader);
    std::thread second(reader);
    std::thread writer([&] {
        for (int i = 0; i < 300; ++i) {
            m_state.setReplacementLink(i % 2 ? linkA : linkB);
            m_state.setHyperlinkMode(i % 3 + 1);
            m_state.setChecked(CheckBox::removeMobileDescription, i % 2 == 0);
            if (i % 50 == 0) {
                // The tick alternates by block of 50 rounds: i=0 gives "2", i=50 gives "1", i=100
                // gives "2" again.
                const char* tick = (i / 50) % 2 ? "1" : "2";
                m_profile.writeString("DL_PIC", "zly", tick);
                m_profile.writeString("DL_PIC", "xsby", tick);
                loadSettings(m_profile, m_state);
            }
        }
        // done is set only after the last round, so the readers stop on their next check of the
        // loop condition.
        done = true;
    });
    writer.join();
    first.join();
    second.join();
}

} // namespace
} // namespace fenwright::app
