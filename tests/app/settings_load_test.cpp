/*
 * Tests writeFreshSettingsFile, which creates options/options.ini with first-start content unless
 * a file is already there. Also tests loadSettings, which maps profile values onto a
 * SettingsState's check boxes, radio choices, save path and job pacing. Most cases start from the
 * fresh file with one key line changed or removed, load into a new state, and read one field back
 * through a probe. Further tests show that unknown values keep earlier state and that observers
 * hear of each load.
 */
#include "app/settings_io.h"
#include "app/settings_keys.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>

namespace fenwright::app {
namespace {

using test::readBytes;
using test::SettingsFixture;
using test::TempFolder;
using test::writeBytes;

// The expected first-start file, byte for byte: CRLF line ends, the [DL_PIC] keys, then [SAVE].
// The character value is stored in GBK, as checked below.
constexpr char kExpectedFreshFile[] = "[DL_PIC]\r\n"
                                      "download=真\r\n"
                                      "fall=3\r\n"
                                      "qcl=2\r\n"
                                      "qcllr=\r\n"
                                      "zly=2\r\n"
                                      "xsby=2\r\n"
                                      "bmby=2\r\n"
                                      "qccx=1\r\n"
                                      "zdyzbb=2\r\n"
                                      "sssx=2\r\n"
                                      "mrbc=\r\n"
                                      "zhj=1\r\n"
                                      "sjmx=2\r\n"
                                      "zdsj=1\r\n"
                                      "[SAVE]\r\n"
                                      "type=5\r\n";

TEST(FreshSettingsFile, IsWrittenByteForByteInGbk) {
    TempFolder folder;
    const auto file = settingsFilePath(folder.path());
    ASSERT_TRUE(writeFreshSettingsFile(file));
    EXPECT_EQ(file, folder.path() / "options" / "options.ini");
    EXPECT_EQ(readBytes(file), kExpectedFreshFile);
    EXPECT_NE(readBytes(file).find("download=\xD5\xE6\r\n"), std::string::npos) << "真 must be stored as GBK";
}

TEST(FreshSettingsFile, LeavesAnExistingFileAlone) {
    TempFolder folder;
    const auto file = settingsFilePath(folder.path());
    writeBytes(file, "[SAVE]\r\ntype=4\r\n");
    // An existing file counts as success and is left as it is, so a second call cannot overwrite
    // settings already changed.
    EXPECT_TRUE(writeFreshSettingsFile(file));
    EXPECT_EQ(readBytes(file), "[SAVE]\r\ntype=4\r\n");
}

TEST(FreshSettingsFile, ReportsAFileItCannotCreate) {
    TempFolder folder;
    writeBytes(folder.path() / "options", "a file where the folder belongs");
    EXPECT_FALSE(writeFreshSettingsFile(settingsFilePath(folder.path())));
}

class SettingsLoad : public SettingsFixture {};

TEST_F(SettingsLoad, FreshFileLoadsTheFirstStartState) {
    ASSERT_TRUE(writeFreshSettingsFile(m_file));
    loadSettings(m_profile, m_state);
    for (const CheckBox box : kOptionCheckBoxes) {
        // In the fresh file only these three option boxes are ticked; every other box in
        // kOptionCheckBoxes must read unticked.
        const bool tickedInFreshFile = box == CheckBox::removePromotionalTables ||
                                       box == CheckBox::collectDiscountPrice ||
                                       box == CheckBox::generateMobileDescription;
        EXPECT_EQ(m_state.isChecked(box), tickedInFreshFile) << checkBoxKey(box);
    }
    EXPECT_TRUE(m_state.isChecked(CheckBox::downloadDescImages));
    EXPECT_TRUE(m_state.downloadDescImages());
    // fall=3 gives retryThenDelete for both the selection and the mode, qcl=2 gives hyperlink mode
    // 2, and type=5 gives layout 5.
    EXPECT_EQ(m_state.failureSelection(), FailureMode::retryThenDelete);
    EXPECT_EQ(m_state.failureMode(), FailureMode::retryThenDelete);
    EXPECT_EQ(m_state.hyperlinkMode(), 2);
    EXPECT_EQ(m_state.replacementLink(), "");
    EXPECT_EQ(m_state.savePath(), "");
    EXPECT_EQ(m_state.layoutChoice(), 5);
    EXPECT_EQ(m_state.packageLayout(), 5);
}

using Probe = int (*)(const SettingsState&);
int fallSelection(const SettingsState& s) {
    return failureModeNumber(s.failureSelection());
}
int failureMode(const SettingsState& s) {
    return failureModeNumber(s.failureMode());
}
int hyperlink(const SettingsState& s) {
    return s.hyperlinkMode();
}
int layoutButton(const SettingsState& s) {
    return s.layoutChoice();
}
int packageLayout(const SettingsState& s) {
    return s.packageLayout();
}
int zlyTicked(const SettingsState& s) {
    return s.isChecked(CheckBox::trimLongCustomSaleNames);
}
int zdsjTicked(const SettingsState& s) {
    return s.isChecked(CheckBox::generateMobileDescription);
}
int downloadTicked(const SettingsState& s) {
    return s.isChecked(CheckBox::downloadDescImages);
}
int downloadImages(const SettingsState& s) {
    return s.downloadDescImages();
}

struct LoadCase {
    const char* name;
    const char* key;
    std::optional<const char*> value; // nullopt: the key's line is missing
    Probe probe;
    int expected;
};

TEST_F(SettingsLoad, OddValuesFollowTheLoadRules) {
    // An unknown fall selects nothing and leaves the mode at a new state's 0, while an empty fall
    // selects item 3. Check boxes tick for 0, 1 or 真 and untick for 2, empty or missing. download
    // ticks only for 真 or a missing line. type gives 4 only for 4 after trimming; anything else
    // gives 5.
    const LoadCase cases[] = {
        {"fall 7 selects no item", "fall", "7", fallSelection, 0},
        {"fall 7 leaves failureMode unset", "fall", "7", failureMode, 0},
        {"fall empty selects the third item", "fall", "", fallSelection, 3},
        {"fall missing sets failureMode 3", "fall", std::nullopt, failureMode, 3},
        {"fall 1", "fall", "1", failureMode, 1},
        {"qcl 9 ticks no radio button", "qcl", "9", hyperlink, 0},
        {"qcl empty removes links", "qcl", "", hyperlink, 2},
        {"qcl missing removes links", "qcl", std::nullopt, hyperlink, 2},
        {"qcl 1 keeps links", "qcl", "1", hyperlink, 1},
        {"qcl 3 replaces links", "qcl", "3", hyperlink, 3},
        {"type empty ticks 5.X", "type", "", layoutButton, 5},
        {"type 4.X ticks 5.X", "type", "4.X", layoutButton, 5},
        {"type 4.X gives layout 5", "type", "4.X", packageLayout, 5},
        {"type 4 ticks 4.X", "type", "4", layoutButton, 4},
        {"type 4 gives layout 4", "type", "4", packageLayout, 4},
        {"type with blanks around 4", "type", " 4 ", packageLayout, 4},
        {"check box 0 is ticked", "zly", "0", zlyTicked, 1},
        {"check box 真 is ticked", "zly", "真", zlyTicked, 1},
        {"check box 1 is ticked", "zly", "1", zlyTicked, 1},
        {"check box 2 is unticked", "zly", "2", zlyTicked, 0},
        {"check box empty is unticked", "zdsj", "", zdsjTicked, 0},
        {"check box missing is unticked", "zdsj", std::nullopt, zdsjTicked, 0},
        {"download 假 unticks", "download", "假", downloadTicked, 0},
        {"download 1 unticks (only 真 ticks)", "download", "1", downloadImages, 0},
        {"download missing ticks", "download", std::nullopt, downloadImages, 1},
        {"download empty unticks", "download", "", downloadTicked, 0},
    };
    for (const auto& c : cases) {
        // A new state for each case stops one case's values from showing in the next, since
        // unknown values keep whatever the state held.
        SettingsState state;
        writeFreshWith(c.key, c.value ? std::optional<std::string_view>(*c.value) : std::nullopt);
        loadSettings(m_profile, state);
        EXPECT_EQ(c.probe(state), c.expected) << c.name;
    }
}

// The box's hint is never a save location: older files that stored it read as "not set", and a folder pasted
// after it is the folder.
TEST_F(SettingsLoad, SavePathIsTheFolderWithoutTheHint) {
    // Only a leading hint is removed, along with the blank after it; the hint's words at the end
    // of a folder path stay.
    const std::string hint(kSavePathHint);
    const struct {
        const char* name;
        std::optional<std::string> value;
        std::string expected;
    } cases[] = {
        {"empty", "", ""},
        {"missing", std::nullopt, ""},
        {"the hint alone", hint, ""},
        {"a folder pasted after the hint", hint + " /home/seller/out", "/home/seller/out"},
        {"a folder", "/home/seller/out", "/home/seller/out"},
        {"a folder that merely holds the hint's words", "/home/seller/" + hint, "/home/seller/" + hint},
    };
    for (const auto& c : cases) {
        SettingsState state;
        writeFreshWith("mrbc", c.value ? std::optional<std::string_view>(*c.value) : std::nullopt);
        loadSettings(m_profile, state);
        EXPECT_EQ(state.savePath(), c.expected) << c.name;
    }
}

// The job's pacing keys: whole numbers within their bounds, anything else the default.
TEST_F(SettingsLoad, PacingKeysTakeWholeNumbersWithinBounds) {
    const struct {
        const char* name;
        const char* section;
        JobPacing expected;
    } cases[] = {
        {"missing section", "", JobPacing{}},
        {"every key", "pace=250\r\nblockFailures=3\r\nblockWait=1500\r\nblockWaits=2\r\n", JobPacing{250, 3, 1500, 2}},
        {"negative, text and fraction", "pace=-5\r\nblockFailures=x\r\nblockWait=1.5\r\n", JobPacing{}},
        {"past the bounds", "pace=3600001\r\nblockWaits=101\r\nblockWait=99999999999\r\n", JobPacing{}},
        {"no failure run is shorter than one", "blockFailures=0\r\n", JobPacing{0, 1, 60000, 6}},
        {"pacing off and no waits", "pace=0\r\nblockWaits=0\r\n", JobPacing{0, 5, 60000, 0}},
        {"split ticked", "split=1\r\n", JobPacing{0, 5, 60000, 6, true}},
        {"split unticked or unknown", "split=2\r\nsplit=yes\r\n", JobPacing{}},
    };
    for (const auto& c : cases) {
        writeBytes(m_file, std::string("[SAVE]\r\ntype=5\r\n[JOB]\r\n") + c.section);
        SettingsState state;
        loadSettings(m_profile, state);
        // The streamed fields show which value differed, since the comparison itself only reports
        // true or false.
        EXPECT_TRUE(state.pacing() == c.expected)
            << c.name << ": pace " << state.pacing().paceMs << ", failures " << state.pacing().blockFailures
            << ", wait " << state.pacing().blockWaitMs << ", waits " << state.pacing().blockWaits;
    }
}

TEST_F(SettingsLoad, UnknownQclLeavesTheRadioGroupAlone) {
    // A qcl value that matches no button must not clear a choice made before the load.
    m_state.setHyperlinkMode(1);
    writeFreshWith("qcl", "9");
    loadSettings(m_profile, m_state);
    EXPECT_EQ(m_state.hyperlinkMode(), 1);
}

TEST_F(SettingsLoad, UnknownFallKeepsTheFailureMode) {
    writeFreshWith("fall", "2");
    loadSettings(m_profile, m_state);
    writeFreshWith("fall", "7");
    loadSettings(m_profile, m_state);
    EXPECT_EQ(m_state.failureSelection(), FailureMode::none);
    // fall=2 set the mode to deleteImage. The later unknown value clears the selection but keeps
    // that mode, so the two fields can disagree after a load.
    EXPECT_EQ(m_state.failureMode(), FailureMode::deleteImage);
}

TEST_F(SettingsLoad, ObserversHearOfTheLoad) {
    writeFreshWith("qcllr", "http://example.invalid/");
    std::vector<std::string> seen;
    const int id = m_state.addObserver([&](const SettingsControls& c) { seen.push_back(c.replacementLink); });
    loadSettings(m_profile, m_state);
    // After removeObserver with the id addObserver returned, the second load reaches no one, so
    // seen holds exactly one entry.
    m_state.removeObserver(id);
    loadSettings(m_profile, m_state);
    EXPECT_EQ(seen, std::vector<std::string>{"http://example.invalid/"});
}

} // namespace
} // namespace fenwright::app
