/*
 * Checks saveSettings, which writes the controls of a SettingsState into the profile's settings
 * file and returns a SaveOutcome with one message shown. SetUp writes a fresh file and loads it
 * into m_state. Each test changes some controls, saves, reads keys back through stored or
 * fileText, and checks which application-wide values (downloadDescImages, failureMode,
 * packageLayout) took the new values. The stopping tests show an order: a save that stops for a
 * missing failure mode or replacement link keeps what it wrote before the check, leaves later keys
 * at their old values and leaves packageLayout at 5.
 */
#include "app/settings_io.h"
#include "app/settings_keys.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>

namespace fenwright::app {
namespace {

using test::readBytes;
using test::writeBytes;
using Shown = std::vector<std::pair<std::string, std::string>>;

class SettingsSave : public test::SettingsFixture {
protected:
    void SetUp() override {
        // ASSERT_TRUE in SetUp ends the test before loading if the fresh file cannot be written,
        // so no test runs against a stale or missing file.
        ASSERT_TRUE(writeFreshSettingsFile(m_file));
        // Loading the fresh file first makes every control a test does not touch save back its
        // fresh value, which the exact text in WritesEveryControlAndSaysSo relies on.
        loadSettings(m_profile, m_state);
    }
};

// Each check box, by its name, is saved under the file's own key and read back into the same name.
TEST_F(SettingsSave, EachNamedCheckBoxKeepsTheKeyOfTheFile) {
    // Each case ties a CheckBox to its key in the DL_PIC section and to the CheckBoxes member it
    // loads into, so one loop checks both the save and the load direction.
    const struct {
        CheckBox box;
        const char* key;
        bool CheckBoxes::*name;
    } cases[] = {
        {CheckBox::trimLongCustomSaleNames, "zly", &CheckBoxes::trimLongCustomSaleNames},
        {CheckBox::removeSaleProperties, "xsby", &CheckBoxes::removeSaleProperties},
        {CheckBox::removeSaleAliases, "bmby", &CheckBoxes::removeSaleAliases},
        {CheckBox::removePromotionalTables, "qccx", &CheckBoxes::removePromotionalTables},
        {CheckBox::customSaleToStandard, "zdyzbb", &CheckBoxes::customSaleToStandard},
        {CheckBox::latestPropertyMatching, "sssx", &CheckBoxes::latestPropertyMatching},
        {CheckBox::collectDiscountPrice, "zhj", &CheckBoxes::collectDiscountPrice},
        {CheckBox::removeMobileDescription, "sjmx", &CheckBoxes::removeMobileDescription},
        {CheckBox::generateMobileDescription, "zdsj", &CheckBoxes::generateMobileDescription},
    };
    for (const auto& c : cases) {
        for (const auto& other : cases) {
            // Only the box under test is ticked and every other one is cleared, so two boxes with
            // swapped keys would show up as a "1" under the wrong key.
            m_state.setChecked(other.box, &other == &c);
        }
        ASSERT_EQ(saveSettings(m_profile, m_state, m_messages), SaveOutcome::saved) << c.key;
        for (const auto& other : cases) {
            // A ticked box is stored as "1" and an unticked one as "2", not "0".
            EXPECT_EQ(stored("DL_PIC", other.key), &other == &c ? "1" : "2") << "ticked " << c.key;
        }
        // A new SettingsState has nothing from m_state, so the values checked come only from the
        // file just saved.
        SettingsState loaded;
        loadSettings(m_profile, loaded);
        const CheckBoxes checks = loaded.controls().checks;
        for (const auto& other : cases) {
            // The member pointer selects the field, e.g. &CheckBoxes::removeSaleAliases reads
            // checks.removeSaleAliases.
            EXPECT_EQ(checks.*other.name, &other == &c) << "ticked " << c.key << ", read " << other.key;
        }
    }
}

TEST_F(SettingsSave, WritesEveryControlAndSaysSo) {
    m_state.setChecked(CheckBox::downloadDescImages, false);
    m_state.setChecked(CheckBox::trimLongCustomSaleNames, true);
    m_state.setChecked(CheckBox::removePromotionalTables, false);
    m_state.setFailureSelection(FailureMode::keepReference);
    m_state.setHyperlinkMode(3);
    m_state.setReplacementLink("https://shop.example.invalid/");
    m_state.setSavePath("/home/seller/packages");
    m_state.setLayoutChoice(4);

    EXPECT_EQ(saveSettings(m_profile, m_state, m_messages), SaveOutcome::saved);

    EXPECT_EQ(m_messages.shown, (Shown{{"已经保存！", "提示"}}));
    // The whole file in order: DL_PIC, SAVE and JOB sections with CR LF line ends; download is
    // stored as the word 假 rather than "2", keepReference is stored as fall=1, hyperlink mode 3
    // writes both qcl=3 and the link in qcllr, and the JOB keys, which this test never sets, keep
    // their fresh values.
    EXPECT_EQ(fileText(), "[DL_PIC]\r\ndownload=假\r\nfall=1\r\nqcl=3\r\nqcllr=https://shop.example.invalid/\r\n"
                          "zly=1\r\nxsby=2\r\nbmby=2\r\nqccx=2\r\nzdyzbb=2\r\nsssx=2\r\n"
                          "mrbc=/home/seller/packages\r\nzhj=1\r\nsjmx=2\r\nzdsj=1\r\n[SAVE]\r\ntype=4\r\n"
                          "[JOB]\r\npace=0\r\nblockFailures=5\r\nblockWait=60000\r\nblockWaits=6\r\nsplit=2\r\n");
    // After a saved outcome the application-wide values follow the controls: download off,
    // keepReference and layout 4.
    EXPECT_FALSE(m_state.downloadDescImages());
    EXPECT_EQ(m_state.failureMode(), FailureMode::keepReference);
    EXPECT_EQ(m_state.packageLayout(), 4);
}

TEST_F(SettingsSave, ReplacementLinkIsWrittenOnlyWhenLinksAreReplaced) {
    // The old link is written straight to the file so the test can see whether the save overwrites
    // it.
    m_profile.writeString(kPictureSection, kReplacementKey, "old");
    m_state.setHyperlinkMode(1);
    m_state.setReplacementLink("new");
    EXPECT_EQ(saveSettings(m_profile, m_state, m_messages), SaveOutcome::saved);
    EXPECT_EQ(stored("DL_PIC", "qcl"), "1");
    // With hyperlink mode 1, qcl is saved but the new link "new" is not written, so "old" stays
    // under qcllr.
    EXPECT_EQ(stored("DL_PIC", "qcllr"), "old");
}

// An older file's hint is read as "not set", so the next save stores nothing in its place.
TEST_F(SettingsSave, UnsetSavePathIsStoredEmptyNeverAsTheHint) {
    // The fresh file is rewritten with the hint text as the save path, then loaded, so the hint
    // reaches m_state as if the user had left the path unset.
    writeFreshWith("mrbc", kSavePathHint);
    loadSettings(m_profile, m_state);
    EXPECT_EQ(saveSettings(m_profile, m_state, m_messages), SaveOutcome::saved);
    EXPECT_EQ(stored("DL_PIC", "mrbc"), "");
}

TEST_F(SettingsSave, NoFailureModeStopsAfterDownloadAndSavePath) {
    // A fall value of 7 matches no failure mode, so the loaded state has none and the save must
    // stop.
    writeFreshWith("fall", "7");
    loadSettings(m_profile, m_state);
    m_state.setChecked(CheckBox::downloadDescImages, false);
    m_state.setSavePath("/tmp/out");
    m_state.setChecked(CheckBox::trimLongCustomSaleNames, true);
    m_state.setLayoutChoice(4);

    EXPECT_EQ(saveSettings(m_profile, m_state, m_messages), SaveOutcome::noFailureMode);

    EXPECT_EQ(m_messages.shown, (Shown{{"请设置图片下载失败处理方式", "Fenwright"}}));
    EXPECT_EQ(stored("DL_PIC", "download"), "假");
    EXPECT_EQ(stored("DL_PIC", "mrbc"), "/tmp/out");
    // fall keeps its loaded 7, and zly and SAVE/type keep their fresh values, because the save
    // stopped before writing them.
    EXPECT_EQ(stored("DL_PIC", "fall"), "7");
    EXPECT_EQ(stored("DL_PIC", "zly"), "2");
    EXPECT_EQ(stored("SAVE", "type"), "5");
    // downloadDescImages is applied before the failure-mode check, while packageLayout stays at 5.
    EXPECT_FALSE(m_state.downloadDescImages()) << "set before the stop";
    EXPECT_EQ(m_state.packageLayout(), 5);
}

TEST_F(SettingsSave, EmptyReplacementStopsAfterWritingQcl) {
    m_state.setHyperlinkMode(3);
    // Mode 3 asks for a replacement link, so the empty link stops the save right after qcl is
    // written.
    m_state.setReplacementLink("");
    m_state.setChecked(CheckBox::trimLongCustomSaleNames, true);
    m_state.setChecked(CheckBox::generateMobileDescription, false);
    m_state.setLayoutChoice(4);

    EXPECT_EQ(saveSettings(m_profile, m_state, m_messages), SaveOutcome::noReplacementLink);

    EXPECT_EQ(m_messages.shown, (Shown{{"请填写待替换链接！", "Fenwright"}}));
    EXPECT_EQ(stored("DL_PIC", "qcl"), "3");
    EXPECT_EQ(stored("DL_PIC", "zly"), "2");
    // zdsj stays "1" even though generateMobileDescription was cleared, which shows the check
    // boxes come after the stop.
    EXPECT_EQ(stored("DL_PIC", "zdsj"), "1");
    EXPECT_EQ(stored("SAVE", "type"), "5");
    EXPECT_EQ(m_state.packageLayout(), 5);
}

TEST_F(SettingsSave, NoHyperlinkButtonCountsAsReplace) {
    // qcl=9 is loaded, then mode 0 (no hyperlink button chosen) is set; it is saved as qcl=3 and,
    // like mode 3, needs a link, which is empty here.
    writeFreshWith("qcl", "9");
    loadSettings(m_profile, m_state);
    m_state.setHyperlinkMode(0);
    EXPECT_EQ(saveSettings(m_profile, m_state, m_messages), SaveOutcome::noReplacementLink);
    EXPECT_EQ(stored("DL_PIC", "qcl"), "3");
}

TEST_F(SettingsSave, UnwritableFileReportsFailureNotSuccess) {
    // The options folder is removed and a plain file is put at its path, so the settings file
    // cannot be created there.
    std::filesystem::remove_all(m_file.parent_path());
    writeBytes(m_file.parent_path(), "a file where the options folder belongs");
    m_state.setChecked(CheckBox::downloadDescImages, false);
    m_state.setLayoutChoice(4);

    EXPECT_EQ(saveSettings(m_profile, m_state, m_messages), SaveOutcome::writeFailed);

    EXPECT_EQ(m_messages.shown, (Shown{{"保存失败：无法写入配置文件！", "Fenwright"}}));
    // The fresh value true survives because nothing is applied when the write fails.
    EXPECT_TRUE(m_state.downloadDescImages()) << "a failed save changes no application-wide value";
    EXPECT_EQ(m_state.packageLayout(), 5);
}

TEST_F(SettingsSave, MissingFileIsCreatedBySave) {
    // With the file gone, the save creates it and writes every key, e.g. SAVE/type=5 and
    // DL_PIC/zdsj=1.
    std::filesystem::remove(m_file);
    EXPECT_EQ(saveSettings(m_profile, m_state, m_messages), SaveOutcome::saved);
    EXPECT_EQ(stored("SAVE", "type"), "5");
    EXPECT_EQ(stored("DL_PIC", "zdsj"), "1");
}

} // namespace
} // namespace fenwright::app
