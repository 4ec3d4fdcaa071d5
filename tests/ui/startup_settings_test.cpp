/*
 * Starts the program on a fresh temporary data folder and checks how the configuration tab and the
 * settings file relate. A first start writes the fresh settings text and the tab shows its
 * defaults. Control changes reach the live settings at once, while the package layout and failure
 * mode wait for a save. A save stops at the first missing choice, with one message, after writing
 * the keys before it. A complete save writes everything and confirms it. Each test uses the
 * fixture's startProgram, window, context, messages and skin.
 */
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "program_fixture.h"
#include "support/temp_dir.h"
#include "ui/config_tab.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

namespace fenwright::ui::testing {
namespace {

using app::CheckBox;

// Adds a temporary data folder for each test, so every test starts without settings left by
// another.
class StartupAndSettings : public ProgramFixture {
protected:
    testsupport::TempDir data{"fenwright-ui"};

    // Writes the text as given to options/options.ini; a test calls it before startProgram so that
    // the program reads it at start.
    void writeSettings(const std::string& gbkText) { data.writeFile("options/options.ini", gbkText); }
    std::string readKey(std::string_view key) const {
        // Reads from the DL_PIC section and gives "<missing>" for an absent key, so an assertion
        // can tell an absent key from one written empty (as mrbc is below).
        return app::ProfileFile(data / "options/options.ini").readString("DL_PIC", key, "<missing>");
    }
};

TEST_F(StartupAndSettings, FirstStartWritesTheFreshFileAndShowsItsDefaults) {
    // Precondition: no options folder exists yet, so this start counts as a first start.
    ASSERT_FALSE(std::filesystem::exists(data / "options"));
    startProgram(data.path());

    // The written file must equal app::freshSettingsText() byte for byte.
    EXPECT_EQ(testsupport::TempDir::readFile(data / "options/options.ini"), app::freshSettingsText());
    ConfigTab* config = window->configTab();
    // Pairs each checkbox with its expected default; a failing row names the checkbox through
    // checkBoxKey.
    const struct {
        CheckBox box;
        bool ticked;
    } expected[] = {{CheckBox::downloadDescImages, true},       {CheckBox::trimLongCustomSaleNames, false},
                    {CheckBox::removeSaleProperties, false},    {CheckBox::removeSaleAliases, false},
                    {CheckBox::removePromotionalTables, true},  {CheckBox::customSaleToStandard, false},
                    {CheckBox::latestPropertyMatching, false},  {CheckBox::collectDiscountPrice, true},
                    {CheckBox::removeMobileDescription, false}, {CheckBox::generateMobileDescription, true}};
    for (const auto& row : expected) {
        EXPECT_EQ(config->checkBox(row.box)->isChecked(), row.ticked) << app::checkBoxKey(row.box);
    }
    EXPECT_EQ(config->failureBox()->currentText(), u8q(u8"重新下载 仍失败删除"));
    EXPECT_TRUE(config->hyperlinkButton(2)->isChecked());
    EXPECT_TRUE(config->layoutButton(5)->isChecked());
    EXPECT_FALSE(config->layoutButton(4)->isChecked());
    // An empty save-path box shows only its placeholder text.
    EXPECT_EQ(config->savePathBox()->text(), QString());
    EXPECT_EQ(config->savePathBox()->placeholderText(), u8q(u8"复制路径粘贴在此，保存后生效！不设置默认保存在桌面！"));

    EXPECT_EQ(window->windowTitle(), u8q(u8"Brivola淘宝店铺Fenwright V3.63"));
    EXPECT_EQ(window->width(), 900);
    EXPECT_EQ(window->height(), 700);
    EXPECT_EQ(window->tabs()->height(), 466);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(skin.shift(), Skin::kStartupShift);
}

TEST_F(StartupAndSettings, ControlsChangeTheLiveSettingsAtOnce) {
    startProgram(data.path());
    ConfigTab* config = window->configTab();
    config->checkBox(CheckBox::removeMobileDescription)->click();
    config->hyperlinkButton(3)->click();
    config->replacementBox()->setText(QStringLiteral("https://shop.example/"));
    // Index 0 is FailureMode::keepReference, as the assertion further down expects.
    config->failureBox()->setCurrentIndex(0);
    config->layoutButton(4)->click();

    EXPECT_TRUE(context->settings.isChecked(CheckBox::removeMobileDescription));
    EXPECT_EQ(context->settings.hyperlinkMode(), 3);
    EXPECT_EQ(context->settings.replacementLink(), "https://shop.example/");
    EXPECT_EQ(context->settings.failureSelection(), app::FailureMode::keepReference);
    // The tab's own choice is 4 at once, but the two values below still hold the defaults 5 and
    // retryThenDelete.
    EXPECT_EQ(context->settings.layoutChoice(), 4);
    // The application-wide values change only on save.
    EXPECT_EQ(context->settings.packageLayout(), 5);
    EXPECT_EQ(context->settings.failureMode(), app::FailureMode::retryThenDelete);
}

TEST_F(StartupAndSettings, SaveWithFallSevenStopsAfterDownloadAndSavePath) {
    // fall=7 matches no entry of the failure box, so it opens with index -1 and nothing chosen.
    writeSettings("[DL_PIC]\r\nfall=7\r\nzly=2\r\n");
    startProgram(data.path());
    EXPECT_EQ(window->configTab()->failureBox()->currentIndex(), -1);
    window->configTab()->checkBox(CheckBox::trimLongCustomSaleNames)->click();

    window->configTab()->saveButton()->click();

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, u8q(u8"请设置图片下载失败处理方式"));
    // The keys before the failure choice are written: download, and mrbc empty because the
    // save-path box is empty. fall and zly keep the file's values 7 and 2, so the save stopped
    // there.
    EXPECT_EQ(readKey("download"), "真");
    EXPECT_EQ(readKey("mrbc"), "");
    EXPECT_EQ(readKey("fall"), "7");
    EXPECT_EQ(readKey("zly"), "2");
}

TEST_F(StartupAndSettings, SaveInReplaceModeWithAnEmptyBoxWritesQclOnly) {
    startProgram(data.path());
    ConfigTab* config = window->configTab();
    config->hyperlinkButton(3)->click();
    config->replacementBox()->clear();
    config->checkBox(CheckBox::removeMobileDescription)->click();
    config->layoutButton(4)->click();

    config->saveButton()->click();

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, u8q(u8"请填写待替换链接！"));
    // Hyperlink mode 3 with an empty box: qcl is written as 3 and sjmx as 2, but SAVE/type and the
    // live packageLayout stay 5 even though layout 4 was clicked.
    EXPECT_EQ(readKey("qcl"), "3");
    EXPECT_EQ(readKey("sjmx"), "2");
    EXPECT_EQ(app::ProfileFile(data / "options/options.ini").readString("SAVE", "type", ""), "5");
    EXPECT_EQ(context->settings.packageLayout(), 5);
}

TEST_F(StartupAndSettings, SaveWithEveryChoiceMadeWritesAllAndSaysSo) {
    startProgram(data.path());
    ConfigTab* config = window->configTab();
    config->hyperlinkButton(3)->click();
    config->replacementBox()->setText(QStringLiteral("https://shop.example/"));
    config->layoutButton(4)->click();

    config->saveButton()->click();

    ASSERT_EQ(messages.size(), 1u);
    // A complete save gives exactly one message, compared as both text and caption.
    EXPECT_EQ(messages[0], (ShownMessage{u8q(u8"已经保存！"), u8q(u8"提示")}));
    EXPECT_EQ(readKey("qcllr"), "https://shop.example/");
    // Only after a successful save does the application-wide layout take the clicked 4.
    EXPECT_EQ(context->settings.packageLayout(), 4);
}

} // namespace
} // namespace fenwright::ui::testing
