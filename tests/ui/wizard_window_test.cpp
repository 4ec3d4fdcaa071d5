/*
 * Drives WizardWindow against marketsim's picture space from SimFixture and records its message
 * boxes through the callback it takes. SetUp points the web layer at the simulator and empties the
 * shared cookie jar; TearDown empties it again, so no login carries over between tests. The tests
 * cover captions and defaults, the upload box enabling its group, refused confirms that leave
 * options() unchanged, price amounts (shared with PriceRuleDialog), folder refresh after a login
 * in the wizard's browser, and options remembered in a settings file and restored on reopen.
 */
#include "app/net_settings.h"
#include "app/profile_file.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "ui/price_rule_dialog.h"
#include "ui/qt_text.h"
#include "ui/wizard_memory.h"
#include "ui/wizard_window.h"
#include "web/cookie_jar.h"
#include "web/net_config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace fenwright::ui::testing {
namespace {

// The wizard on its own, over marketsim's picture space; message boxes are recorded.
class WizardWindowTest : public ::testing::Test {
protected:
    // The net config comes from the simulator's options file and is set before the wizard is
    // built, so anything the wizard loads uses it.
    void SetUp() override {
        const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
        web::setNetConfig({net.caFile, net.resolve});
        web::CookieJar::instance().clear();
        // The lambda stands in for the message box: each text and caption pair goes to messages,
        // and nothing blocks.
        wizard = std::make_unique<WizardWindow>(sim.roleUrl("pictureSpace"),
                                                [this](const QString& text, const QString& caption) {
                                                    messages.push_back({text, caption});
                                                });
        wizard->show();
    }
    void TearDown() override {
        // The window is destroyed first, then the jar is cleared, so the next test starts logged
        // out.
        wizard.reset();
        web::CookieJar::instance().clear();
    }

    // The controls the upload option switches on and off together.
    std::vector<QWidget*> uploadGroup() const {
        // Five controls, which the upload test below expects to follow the upload box's ticked
        // state.
        return {wizard->deleteProtectedBox(), wizard->refreshButton(), wizard->folderBox(), wizard->publicBox(),
                wizard->watermarkBox()};
    }
    // Logs in inside the wizard's own browser, as a seller would, and waits for the login to reach the jar.
    void logInThroughTheBrowser() {
        // The spy exists before load() is called, so a loadFinished that arrives quickly is still
        // caught.
        QSignalSpy loaded(wizard->browser(), &QWebEngineView::loadFinished);
        wizard->browser()->load(QUrl(QString::fromStdString(sim.roleUrl("pictureSpace", true) + "/login.htm")));
        ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }, 30000));
        // The login counts as done only once the shared jar holds cookie2=simsession7 for the
        // manager page, which the refresh and confirm then read.
        ASSERT_TRUE(waitUntil([&] {
            return web::CookieJar::instance()
                       .cookiesFor(sim.roleUrl("pictureSpace", true) + "/redaction/manager.htm")
                       .find("cookie2=simsession7") != std::string::npos;
        }));
    }
    void refresh() {
        // The spy is set up before the click so that foldersRefreshed cannot be missed; the wait
        // allows up to 30 s.
        QSignalSpy refreshed(wizard.get(), &WizardWindow::foldersRefreshed);
        wizard->refreshButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !refreshed.isEmpty(); }, 30000));
    }

    testsupport::SimFixture sim;
    std::vector<ShownMessage> messages;
    std::unique_ptr<WizardWindow> wizard;
};

TEST_F(WizardWindowTest, ShowsEveryControlAndLabelWithAddChosenAndThePictureSpaceInItsBrowser) {
    EXPECT_EQ(wizard->windowTitle(), u8q(u8"生成向导"));
    EXPECT_TRUE(wizard->isModal());
    ASSERT_EQ(wizard->tabs()->count(), 2);
    EXPECT_EQ(wizard->tabs()->tabText(0), u8q(u8"第一步，宝贝重组选项设置"));
    EXPECT_EQ(wizard->tabs()->tabText(1), u8q(u8"第二步，图片上传到图片空间选项设置"));
    // Each control with its exact caption; the loop also requires every checkbox among them to
    // start unticked.
    const std::pair<QAbstractButton*, const char8_t*> captions[] = {
        {wizard->removeBrandWordsBox(), u8"去除标题中的品牌及违规词"},
        {wizard->hiddenLinkBox(), u8"在描述末尾加上原宝贝链接（透明方式隐藏）"},
        {wizard->swapImagesBox(), u8"第1张主图与第3张主图交换"},
        {wizard->brandToOtherBox(), u8"品牌改为“other/其他”"},
        {wizard->priceRuleBox(), u8"调整价格"},
        {wizard->uploadBox(), u8"上传到淘宝图片空间"},
        {wizard->deleteProtectedBox(), u8"删除参加“图片护盾”或“实拍保护”图片"},
        {wizard->publicBox(), u8"上传为非防盗链图片"},
        {wizard->watermarkBox(), u8"添加水印（水印在淘宝图片空间设置）"},
        {wizard->refreshButton(), u8"刷新"},
        {wizard->confirmButton(), u8"确认"},
        {wizard->cancelButton(), u8"取消"},
    };
    for (const auto& [control, caption] : captions) {
        EXPECT_EQ(control->text(), u8q(caption));
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
            EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
        }
    }
    QStringList labels;
    // Labels are gathered from all child QLabels and checked with contains, so their order and
    // position do not matter.
    for (const QLabel* label : wizard->findChildren<QLabel*>()) {
        labels << label->text();
    }
    for (const char8_t* text : {u8"1、选择：", u8"2、如选择图片上传到淘宝图片空间，请在右边窗口中登陆淘宝图片空间。",
                                u8"3、点刷新，选择图片要上传的文件夹，选择图片上传设置。", u8"3、选好配置后点确定"}) {
        EXPECT_TRUE(labels.contains(u8q(text))) << reinterpret_cast<const char*>(text);
    }
    QStringList operators;
    for (int i = 0; i < wizard->operatorBox()->count(); ++i) {
        operators << wizard->operatorBox()->itemText(i);
    }
    EXPECT_EQ(operators, (QStringList{u8q(u8"加"), u8q(u8"减"), u8q(u8"乘"), u8q(u8"除")}));
    EXPECT_EQ(wizard->operatorBox()->currentText(), u8q(u8"加"));
    // The rounding box has one entry, but its current text is empty, so no rounding is chosen at
    // start.
    ASSERT_EQ(wizard->roundingBox()->count(), 1);
    EXPECT_EQ(wizard->roundingBox()->itemText(0), u8q(u8"元以下四舍五入"));
    EXPECT_EQ(wizard->roundingBox()->currentText(), QString());
    EXPECT_TRUE(wizard->amountEdit()->text().isEmpty());
    const QUrl page(QString::fromStdString(sim.roleUrl("pictureSpace", true) + "/redaction/manager.htm"));
    // The embedded browser must end up on the picture-space manager page within 30 s.
    EXPECT_TRUE(waitUntil([&] { return wizard->browser()->url() == page; }, 30000))
        << wizard->browser()->url().toString().toStdString();
}

TEST_F(WizardWindowTest, TheUploadOptionSwitchesItsGroupOnAndOffTogether) {
    // The sequence off, on, off checks both directions, including switching off again after being
    // on. The price-rule box stays enabled throughout.
    for (const bool ticked : {false, true, false}) {
        wizard->uploadBox()->setChecked(ticked);
        for (QWidget* control : uploadGroup()) {
            EXPECT_EQ(control->isEnabled(), ticked) << control->metaObject()->className() << " ticked=" << ticked;
        }
        EXPECT_TRUE(wizard->priceRuleBox()->isEnabled());
    }
}

TEST_F(WizardWindowTest, RefusedConfirmShowsItsMessageAndKeepsTheWindowAndInputsAsTheyWere) {
    struct Case {
        const char* name;
        bool upload;
        bool price;
        const char8_t* message;
    };
    // The third case ticks both boxes and expects only the upload message, so the upload check
    // runs first and one refusal gives one message.
    const Case cases[] = {
        {"upload without login or folder", true, false, u8"未登陆或未选择图片上传存放的文件夹！"},
        {"price rule without amount", false, true, u8"选择调整价格后，加减乘除后的空格不能为空！"},
        {"both: the upload is checked first", true, true, u8"未登陆或未选择图片上传存放的文件夹！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        wizard->uploadBox()->setChecked(c.upload);
        wizard->priceRuleBox()->setChecked(c.price);
        // Index 2 is the operator the assertion below reads back, so the test can check that a
        // refusal leaves the choice in place.
        wizard->operatorBox()->setCurrentIndex(2);
        wizard->roundingBox()->setCurrentIndex(0);
        wizard->swapImagesBox()->setChecked(true);
        wizard->confirmButton()->click();
        EXPECT_EQ(messages, (std::vector<ShownMessage>{{u8q(c.message), u8q(u8"提示")}}));
        EXPECT_TRUE(wizard->isVisible());
        EXPECT_EQ(wizard->result(), 0);
        EXPECT_EQ(wizard->uploadBox()->isChecked(), c.upload);
        EXPECT_EQ(wizard->priceRuleBox()->isChecked(), c.price);
        EXPECT_EQ(wizard->operatorBox()->currentText(), u8q(u8"乘"));
        EXPECT_TRUE(wizard->swapImagesBox()->isChecked());
        // The swap box is still ticked, but options() keeps its earlier false, so a refused
        // confirm stores none of the inputs.
        EXPECT_FALSE(wizard->options().swapImagesOn); // nothing of a refused confirm is kept
    }
}

// "乘" or "除" by an amount that is not above 0 makes every price non-positive; "加" and "减" leave a high enough
// price positive, whatever the amount.
const struct PriceAmountCase {
    const char8_t* priceOperator;
    const char8_t* amount;
    // Whether "确认" must refuse this pair, as the wizard test and the PriceRuleDialog test both
    // expect.
    bool refused;
} kPriceAmountCases[] = {
    {u8"乘", u8"-1.2", true}, {u8"乘", u8"0", true},     {u8"乘", u8"abc", true},
    {u8"除", u8"0", true},    {u8"除", u8"-2", true},    {u8"乘", u8"1.2", false},
    {u8"除", u8"2", false},   {u8"减", u8"1000", false}, {u8"加", u8"-5", false},
};

// Refused at "确认", before the job would refuse it item by item.
TEST_F(WizardWindowTest, APriceAmountThatCannotGiveAPositivePriceIsRefused) {
    for (const PriceAmountCase& c : kPriceAmountCases) {
        SCOPED_TRACE(reinterpret_cast<const char*>(c.amount));
        messages.clear();
        // An accepted case hides the wizard, so it is shown again before each case.
        wizard->show();
        // The value before the click is kept so that a refusal can be checked as no change. It is
        // false for all five refused cases, because they come before the first accepted one.
        const bool ruleBefore = wizard->options().priceRuleOn;
        wizard->priceRuleBox()->setChecked(true);
        wizard->operatorBox()->setCurrentText(u8q(c.priceOperator));
        wizard->amountEdit()->setText(u8q(c.amount));
        wizard->confirmButton()->click();
        if (c.refused) {
            EXPECT_EQ(messages,
                      (std::vector<ShownMessage>{
                          {u8q(u8"乘或除的金额必须大于0，否则调整后所有宝贝的价格都不是正数！"), u8q(u8"提示")}}));
            EXPECT_TRUE(wizard->isVisible());
            EXPECT_EQ(wizard->options().priceRuleOn, ruleBefore) << "nothing of a refused confirm is kept";
        } else {
            EXPECT_TRUE(messages.empty());
            EXPECT_FALSE(wizard->isVisible());
            EXPECT_TRUE(wizard->options().priceRuleOn);
        }
    }
}

// The review window's price rule offers "确认" only for an amount that can give a positive price.
TEST(PriceRuleWindow, ConfirmsOnlyAnAmountThatCanGiveAPositivePrice) {
    for (const PriceAmountCase& c : kPriceAmountCases) {
        SCOPED_TRACE(reinterpret_cast<const char*>(c.amount));
        // The confirm button is found by its caption; if several match, the last one wins, and a
        // missing one fails the case.
        PriceRuleDialog dialog(3);
        dialog.operatorBox()->setCurrentText(u8q(c.priceOperator));
        dialog.amountEdit()->setText(u8q(c.amount));
        QPushButton* confirm = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            confirm = button->text() == u8q(u8"确认") ? button : confirm;
        }
        ASSERT_NE(confirm, nullptr);
        // Here a refused amount disables the button instead of showing a message.
        EXPECT_EQ(confirm->isEnabled(), !c.refused);
    }
}

TEST_F(WizardWindowTest, RefreshFillsTheFolderBoxFromTheBrowsersLoginAndConfirmKeepsTheSession) {
    wizard->uploadBox()->setChecked(true);
    refresh();
    // Before the login the refresh completes but fills nothing.
    EXPECT_EQ(wizard->folderBox()->count(), 0); // not logged in yet: the folder page lists nothing

    logInThroughTheBrowser();
    refresh();
    // After the login three folders are listed and the first is selected. Index 1 gives folder id
    // "1002" below, and index 2 gives "1003" in the remember test.
    ASSERT_EQ(wizard->folderBox()->count(), 3);
    EXPECT_EQ(wizard->folderBox()->itemText(0), u8q(u8"宝贝图片"));
    EXPECT_EQ(wizard->folderBox()->itemText(2), u8q(u8"活动&促销"));
    EXPECT_EQ(wizard->folderBox()->currentIndex(), 0);

    wizard->folderBox()->setCurrentIndex(1);
    wizard->publicBox()->setChecked(true);
    wizard->deleteProtectedBox()->setChecked(true);
    wizard->priceRuleBox()->setChecked(true);
    // "abc" with the default operator is accepted and becomes an amount of 0.0, whereas with the
    // multiply operator it is refused.
    wizard->amountEdit()->setText(QStringLiteral("abc"));
    wizard->confirmButton()->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    const package::WizardOptions& options = wizard->options();
    EXPECT_TRUE(options.uploadOn);
    EXPECT_TRUE(options.deleteProtectedOn);
    EXPECT_EQ(options.pictureSpace.folderId, "1002");
    EXPECT_TRUE(options.pictureSpace.isPublic);
    EXPECT_FALSE(options.pictureSpace.watermark);
    // The cookies are copied into the options from the jar filled by the browser login.
    EXPECT_NE(options.pictureSpace.cookies.find("cookie2=simsession7"), std::string::npos);
    EXPECT_TRUE(options.priceRuleOn);
    EXPECT_EQ(options.priceOperator, "加");
    EXPECT_EQ(options.priceAmount, 0.0); // text that is no number counts as 0
    // The rounding box was never chosen, so the rounding stays an empty string.
    EXPECT_EQ(options.priceRounding, "");
    EXPECT_FALSE(options.cancelled);
}

// The seller enters the price rule and the upload once: the next wizard, in this run or after a restart (the
// options live in the settings file), opens with them, the picture-space folder chosen again once the box is
// filled. A confirm with an option off replaces the set whole: nothing of the earlier price rule comes back.
TEST_F(WizardWindowTest, OpensWithTheOptionsLastConfirmedAndAConfirmReplacesThemWhole) {
    // The remembered options go to a settings file in their own temporary folder, not the
    // simulator's options file.
    testsupport::TempDir data("fenwright-wizard");
    app::ProfileFile settings(data.path() / "options.ini");
    // Each reopen builds a new wizard, with messages ignored, and fills it from the file. When the
    // upload box comes back ticked, reopen waits for the folder refresh, because the folder choice
    // can only be restored once the box is filled.
    const auto reopen = [&] {
        wizard = std::make_unique<WizardWindow>(sim.roleUrl("pictureSpace"), [](const QString&, const QString&) {});
        QSignalSpy refreshed(wizard.get(), &WizardWindow::foldersRefreshed);
        wizard->showOptions(rememberedWizardOptions(app::ProfileFile(settings.path())));
        wizard->show();
        if (wizard->uploadBox()->isChecked()) {
            ASSERT_TRUE(waitUntil([&] { return !refreshed.isEmpty(); }, 30000));
        }
    };
    // Confirm must be accepted before rememberWizardOptions writes the new options(), which must
    // succeed.
    const auto confirmAndRemember = [&] {
        wizard->confirmButton()->click();
        ASSERT_EQ(wizard->result(), QDialog::Accepted);
        ASSERT_TRUE(rememberWizardOptions(settings, wizard->options()));
    };

    // The login comes first, so the refresh below lists folders.
    logInThroughTheBrowser();
    wizard->uploadBox()->setChecked(true);
    refresh();
    wizard->folderBox()->setCurrentIndex(2);
    wizard->watermarkBox()->setChecked(true);
    wizard->removeBrandWordsBox()->setChecked(true);
    wizard->swapImagesBox()->setChecked(true);
    wizard->priceRuleBox()->setChecked(true);
    wizard->operatorBox()->setCurrentIndex(2);
    wizard->amountEdit()->setText(QStringLiteral("1.25"));
    wizard->roundingBox()->setCurrentIndex(0);
    confirmAndRemember();

    reopen();
    EXPECT_TRUE(wizard->removeBrandWordsBox()->isChecked());
    EXPECT_TRUE(wizard->swapImagesBox()->isChecked());
    EXPECT_FALSE(wizard->hiddenLinkBox()->isChecked());
    EXPECT_FALSE(wizard->brandToOtherBox()->isChecked());
    EXPECT_TRUE(wizard->priceRuleBox()->isChecked());
    EXPECT_EQ(wizard->operatorBox()->currentText(), u8q(u8"乘"));
    EXPECT_EQ(wizard->amountEdit()->text(), QStringLiteral("1.25"));
    EXPECT_EQ(wizard->roundingBox()->currentText(), u8q(u8"元以下四舍五入"));
    EXPECT_TRUE(wizard->uploadBox()->isChecked());
    EXPECT_TRUE(wizard->refreshButton()->isEnabled());
    EXPECT_EQ(wizard->folderBox()->currentText(), u8q(u8"活动&促销"));
    EXPECT_TRUE(wizard->watermarkBox()->isChecked());
    // The public box was never ticked, so it returns unticked, while the watermark comes back
    // ticked.
    EXPECT_FALSE(wizard->publicBox()->isChecked());
    // the reopened wizard confirms the same options, cookies read afresh from the login
    confirmAndRemember();
    // Folder index 2 still maps to "1003", and the amount text "1.25" parses to 1.25.
    EXPECT_EQ(wizard->options().pictureSpace.folderId, "1003");
    EXPECT_EQ(wizard->options().priceAmount, 1.25);

    reopen();
    // Switching both options off and confirming replaces the stored set.
    wizard->priceRuleBox()->setChecked(false);
    wizard->uploadBox()->setChecked(false);
    confirmAndRemember();
    reopen();
    // Brand-word removal comes back because it was still ticked at the last confirm. The price
    // rule's amount and operator return to their empty defaults rather than 1.25 and the earlier
    // choice.
    EXPECT_TRUE(wizard->removeBrandWordsBox()->isChecked());
    EXPECT_FALSE(wizard->priceRuleBox()->isChecked());
    EXPECT_EQ(wizard->amountEdit()->text(), QString());
    EXPECT_EQ(wizard->operatorBox()->currentText(), u8q(u8"加"));
    EXPECT_FALSE(wizard->uploadBox()->isChecked());
    EXPECT_FALSE(wizard->watermarkBox()->isChecked());
}

TEST_F(WizardWindowTest, CancelAndTheCloseBoxBothRejectTheWindow) {
    wizard->cancelButton()->click();
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_FALSE(wizard->isVisible());
    wizard->show();
    // The result is set to -1 first, so the Rejected after close() comes from closing and not from
    // the earlier cancel.
    wizard->setResult(-1);
    wizard->close();
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
}

} // namespace
} // namespace fenwright::ui::testing
