#include "app/folder_check.h"
#include "app/net_settings.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "ui/collect_tab.h"
#include "ui/job_controller.h"
#include "ui/qt_text.h"
#include "ui/wizard_memory.h"
#include "ui/wizard_window.h"
#include "web/net_config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>

namespace fenwright::ui::testing {
namespace {

namespace fs = std::filesystem;

// "生成数据包" up to the wizard and the folder check, over a list whose items are never fetched: every start here
// ends before the job runs, so what is left on disk is what the start itself made.
class SaveLocation : public ProgramFixture {
protected:
    SaveLocation() : sim({}, app::freshSettingsText()) {}

    void SetUp() override {
        const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
        web::setNetConfig({net.caFile, net.resolve});
        startProgram(sim.dataDir());
        context->settings.setSavePath(saveFolder.path().string());
    }
    void TearDown() override { endWork(); }

    CollectTab* tab() const { return window->collectTab(); }
    void listRows(int count) {
        for (int row = 1; row <= count; ++row) {
            const std::string id = std::to_string(row);
            context->items.appendRow({"item " + id, "1.00", sim.roleUrl("item") + "/item.htm?id=" + id, id});
        }
    }
    // "生成数据包", with the wizard handed to answer, which must close it; no answer for a start refused before it.
    void generate(const std::function<void(WizardWindow*)>& answer) {
        if (answer) {
            whenModalOpens<WizardWindow>(answer);
        }
        tab()->generateButton()->click();
    }
    std::vector<fs::path> saveFolderEntries() const {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::recursive_directory_iterator(saveFolder.path())) {
            entries.push_back(entry.path());
        }
        return entries;
    }

    testsupport::SimFixture sim;
    testsupport::TempDir saveFolder{"fenwright-packages"};
};

// The default path reserves its name with an empty image folder; a start that goes no further takes it away.
TEST_F(SaveLocation, AStartThatGoesNoFurtherLeavesNothingInTheFolder) {
    const struct {
        const char* name;
        int rows;
        std::function<void(WizardWindow*)> answer;
    } cases[] = {
        {"取消", 1, [](WizardWindow* wizard) { wizard->cancelButton()->click(); }},
        {"the close box", 1, [](WizardWindow* wizard) { wizard->close(); }},
        {"too many items for one package: no wizard", 1001, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context->items.clear();
        listRows(c.rows);
        tab()->pathBox()->setText(u8q(u8"点‘更改’可设置数据包保存位置及文件名，如不设置，将保存在默认位置！"));
        generate(c.answer);
        EXPECT_FALSE(window->jobController()->job().isRunning());
        EXPECT_EQ(saveFolderEntries(), std::vector<fs::path>{});
    }
}

// A folder that cannot take the package is refused when the wizard is confirmed, before any item is fetched,
// naming the folder and the system's reason in readable words; the confirmed options are kept all the same.
TEST_F(SaveLocation, AFolderThatCannotBeWrittenIsRefusedBeforeTheJobStarts) {
    const struct {
        const char* name;
        fs::path typed;
        fs::path folder;
        int error;
    } cases[] = {
        {"a folder nobody may write", "/sys/out.csv", "/sys/", EACCES},
        {"a folder that is gone", saveFolder.path() / "gone" / "out.csv", saveFolder.path() / "gone/", ENOENT},
    };
    listRows(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        tab()->pathBox()->setText(QString::fromStdString(c.typed.string()));
        generate([](WizardWindow* wizard) {
            wizard->swapImagesBox()->setChecked(true);
            wizard->confirmButton()->click();
        });
        const QString expected = u8q(u8"数据包保存文件夹无法写入：") + QString::fromStdString(c.folder.string()) +
                                 QStringLiteral(" (") +
                                 QString::fromStdString(std::system_category().message(c.error)) + QStringLiteral(")");
        EXPECT_EQ(messages, (std::vector<ShownMessage>{{expected, u8q(u8"提示")}}));
        EXPECT_FALSE(window->jobController()->job().isRunning());
        EXPECT_TRUE(tab()->generateButton()->isEnabled());
        EXPECT_EQ(context->items.rowCount(), 2u);
        EXPECT_TRUE(rememberedWizardOptions(context->settingsFile).swapImagesOn);
    }
    EXPECT_EQ(countInLog(u8"开始下载"), 0);
}

// A bare name typed into "保存路径：" names a package in the default folder, never in the program's working folder.
TEST_F(SaveLocation, ABareNameGoesIntoTheDefaultFolder) {
    listRows(1);
    tab()->pathBox()->setText(u8q(u8"店铺A"));
    generate([](WizardWindow* wizard) { wizard->cancelButton()->click(); });
    EXPECT_EQ(tab()->pathBox()->text(), QString::fromStdString((saveFolder.path() / u8"店铺A.csv").string()));
    EXPECT_TRUE(messages.empty());
}

// The wizard of "生成数据包" opens with what the settings file remembers of the last "确认".
TEST_F(SaveLocation, TheWizardOpensWithTheOptionsLastConfirmed) {
    package::WizardOptions last;
    last.hiddenLinkOn = true;
    last.priceRuleOn = true;
    last.priceOperator = "减";
    last.priceAmount = 2;
    ASSERT_TRUE(rememberWizardOptions(context->settingsFile, last));
    listRows(1);
    bool shown = false;
    generate([&shown](WizardWindow* wizard) {
        shown = wizard->hiddenLinkBox()->isChecked() && !wizard->swapImagesBox()->isChecked() &&
                wizard->priceRuleBox()->isChecked() && wizard->operatorBox()->currentText() == u8q(u8"减") &&
                wizard->amountEdit()->text() == QStringLiteral("2");
        wizard->cancelButton()->click();
    });
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace fenwright::ui::testing
