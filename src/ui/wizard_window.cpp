/*
 * Builds the modal generation wizard and turns its controls into a WizardOptions set. showOptions
 * fills the controls from the last set; ticking upload enables the upload group, and "刷新" fetches
 * the folder list on a worker thread through a QFutureWatcher whose finished signal lands in
 * showFolders. m_shownFolderId carries the wanted folder across refreshes. confirm validates the
 * upload and price choices, shows a message through the presenter and stays open on a refusal, and
 * on success stores the options and accepts.
 */
#include "ui/wizard_window.h"

#include "media/picture_space_address.h"
#include "media/picture_space_cookies.h"
#include "ui/price_rule_dialog.h"
#include "ui/qt_text.h"
#include "ui/web_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <utility>

namespace fenwright::ui {

namespace {

const char8_t* const kNoLoginOrFolder = u8"未登陆或未选择图片上传存放的文件夹！";
const char8_t* const kNoAmount = u8"选择调整价格后，加减乘除后的空格不能为空！";
const char8_t* const kNoPositivePrice = u8"乘或除的金额必须大于0，否则调整后所有宝贝的价格都不是正数！";

QCheckBox* checkBox(const char8_t* caption, QWidget* parent) {
    return new QCheckBox(u8q(caption), parent);
}

// Labels show their text as it is: nothing from outside reaches them, and none is read as markup.
QLabel* plainLabel(const char8_t* caption, QWidget* parent) {
    auto* label = new QLabel(u8q(caption), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

WizardWindow::WizardWindow(std::string pictureSpaceHost, MessagePresenter showMessage, QWidget* parent)
    : QDialog(parent), m_pictureSpaceHost(std::move(pictureSpaceHost)), m_showMessage(std::move(showMessage)) {
    setWindowTitle(u8q(u8"生成向导"));
    setModal(true);
    resize(820, 480);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildTransformTab(), u8q(u8"第一步，宝贝重组选项设置"));
    m_tabs->addTab(buildUploadTab(), u8q(u8"第二步，图片上传到图片空间选项设置"));
    layout->addWidget(m_tabs, 1);
    auto* buttons = new QHBoxLayout;
    m_confirm = new QPushButton(u8q(u8"确认"), this);
    m_cancel = new QPushButton(u8q(u8"取消"), this);
    m_confirm->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    // These connections need the widgets the two build calls just created, so they come after the
    // tabs are added.
    connect(m_confirm, &QPushButton::clicked, this, &WizardWindow::confirm);
    // the close box ends the window through reject() as well, so it cancels like "取消"
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_upload, &QCheckBox::toggled, this, &WizardWindow::enableUploadGroup);
    connect(m_refresh, &QPushButton::clicked, this, &WizardWindow::refreshFolders);
    connect(&m_refreshing, &QFutureWatcher<media::PictureFolders>::finished, this,
            [this] { showFolders(m_refreshing.result()); });

    // The upload group starts disabled to match the unticked upload box; toggled only fires on a
    // change.
    m_operator->setCurrentIndex(0);
    enableUploadGroup(false);
    // An empty result from withScheme loads about:blank, so the browser never opens a relative
    // path.
    const std::string page = media::withScheme(m_pictureSpaceHost, "https");
    m_browser->load(page.empty() ? QUrl(QStringLiteral("about:blank"))
                                 : QUrl(toQString(page + std::string(media::kFolderPagePath))));
}

WizardWindow::~WizardWindow() = default;

QWidget* WizardWindow::buildTransformTab() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_removeBrandWords = checkBox(u8"去除标题中的品牌及违规词", page);
    m_hiddenLink = checkBox(u8"在描述末尾加上原宝贝链接（透明方式隐藏）", page);
    m_swapImages = checkBox(u8"第1张主图与第3张主图交换", page);
    m_brandToOther = checkBox(u8"品牌改为“other/其他”", page);
    m_priceRule = checkBox(u8"调整价格", page);
    for (QCheckBox* box : {m_removeBrandWords, m_hiddenLink, m_swapImages, m_brandToOther}) {
        layout->addWidget(box);
    }
    auto* price = new QHBoxLayout;
    m_operator = new QComboBox(page);
    m_operator->addItems({u8q(u8"加"), u8q(u8"减"), u8q(u8"乘"), u8q(u8"除")});
    m_operator->setMinimumWidth(60);
    m_amount = new QLineEdit(page);
    m_amount->setMaximumWidth(90);
    m_rounding = new QComboBox(page);
    m_rounding->setEditable(true);
    m_rounding->addItem(u8q(u8"元以下四舍五入"));
    // Index -1 leaves the editable box empty while keeping its one entry as a suggestion.
    m_rounding->setCurrentIndex(-1);
    m_rounding->setMinimumWidth(150);
    // The price check box heads the price row instead of the list above, so it sits beside the
    // operator, amount and rounding it governs.
    price->addWidget(m_priceRule);
    price->addWidget(m_operator);
    price->addWidget(m_amount);
    price->addWidget(m_rounding);
    price->addStretch(1);
    layout->addLayout(price);
    layout->addStretch(1);
    return page;
}

QWidget* WizardWindow::buildUploadTab() {
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(plainLabel(u8"1、选择：", page));
    m_upload = checkBox(u8"上传到淘宝图片空间", page);
    m_deleteProtected = checkBox(u8"删除参加“图片护盾”或“实拍保护”图片", page);
    left->addWidget(m_upload);
    left->addWidget(m_deleteProtected);
    left->addWidget(plainLabel(u8"2、如选择图片上传到淘宝图片空间，请在右边窗口中登陆淘宝图片空间。", page));
    left->addWidget(plainLabel(u8"3、点刷新，选择图片要上传的文件夹，选择图片上传设置。", page));
    auto* folderRow = new QHBoxLayout;
    m_refresh = new QPushButton(u8q(u8"刷新"), page);
    m_folders = new QComboBox(page);
    m_folders->setMinimumWidth(150);
    folderRow->addWidget(m_refresh);
    folderRow->addWidget(m_folders, 1);
    left->addLayout(folderRow);
    m_public = checkBox(u8"上传为非防盗链图片", page);
    m_watermark = checkBox(u8"添加水印（水印在淘宝图片空间设置）", page);
    left->addWidget(m_public);
    left->addWidget(m_watermark);
    left->addWidget(plainLabel(u8"3、选好配置后点确定", page));
    left->addStretch(1);
    auto* leftPanel = new QWidget(page);
    leftPanel->setLayout(left);
    leftPanel->setFixedWidth(300);
    layout->addWidget(leftPanel);
    m_browser = new QWebEngineView(page);
    // The page runs on the shared web profile, so a login here shares cookies with every other
    // view of that profile.
    m_browser->setPage(new TrustingPage(m_browser));
    layout->addWidget(m_browser, 1);
    return page;
}

void WizardWindow::showOptions(const package::WizardOptions& options) {
    const std::pair<QCheckBox*, bool> boxes[] = {
        {m_removeBrandWords, options.removeBrandWordsOn},
        {m_hiddenLink, options.hiddenLinkOn},
        {m_swapImages, options.swapImagesOn},
        {m_brandToOther, options.brandToOtherOn},
        {m_priceRule, options.priceRuleOn},
        {m_upload, options.uploadOn},
        {m_deleteProtected, options.deleteProtectedOn},
        {m_public, options.pictureSpace.isPublic},
        {m_watermark, options.pictureSpace.watermark},
    };
    for (const auto& [box, ticked] : boxes) {
        box->setChecked(ticked);
    }
    if (options.priceRuleOn) {
        // findText gives -1 for an operator not in the box; max turns that into 0, the first
        // operator.
        m_operator->setCurrentIndex(std::max(0, m_operator->findText(toQString(options.priceOperator))));
        m_amount->setText(QString::number(options.priceAmount, 'g', 15));
        m_rounding->setCurrentText(toQString(options.priceRounding));
    }
    // Set before the refresh so the coming showFolders selects this folder if the list still holds
    // it.
    m_shownFolderId = options.pictureSpace.folderId;
    if (options.uploadOn) {
        refreshFolders();
    }
}

void WizardWindow::enableUploadGroup(bool enabled) {
    for (QWidget* control : std::initializer_list<QWidget*>{m_deleteProtected, m_folders, m_public, m_watermark}) {
        control->setEnabled(enabled);
    }
    // The refresh button stays off while a fetch runs, even when the group is enabled.
    m_refresh->setEnabled(enabled && !m_refreshing.isRunning());
}

void WizardWindow::refreshFolders() {
    if (m_refreshing.isRunning()) {
        return;
    }
    m_refresh->setEnabled(false);
    // A valid current pick replaces the wanted folder, so the user's selection survives the
    // refresh.
    if (const int current = m_folders->currentIndex(); current >= 0 && current < static_cast<int>(m_folderIds.size())) {
        m_shownFolderId = m_folderIds[static_cast<std::size_t>(current)];
    }
    // the folder page is fetched off the window's thread; a closed window simply never receives the answer
    m_refreshing.setFuture(QtConcurrent::run([host = m_pictureSpaceHost] { return media::refreshFolders(host); }));
}

void WizardWindow::showFolders(const media::PictureFolders& folders) {
    m_folderIds = folders.ids;
    m_folders->clear();
    for (const std::string& name : folders.names) {
        m_folders->addItem(toQString(name));
    }
    // The names and m_folderIds are read as parallel lists: entry i of the box has id i.
    const auto shown = std::find(m_folderIds.begin(), m_folderIds.end(), m_shownFolderId);
    const bool found = !m_shownFolderId.empty() && shown != m_folderIds.end();
    // Example: ids {"a","b"} with wanted "b" selects index 1; wanted "z" or empty selects 0; an
    // empty list gives -1.
    m_folders->setCurrentIndex(found ? static_cast<int>(shown - m_folderIds.begin())
                                     : (m_folders->count() > 0 ? 0 : -1));
    // Re-enabled only when upload is still ticked, since it was switched off when the fetch began.
    m_refresh->setEnabled(m_upload->isChecked());
    emit foldersRefreshed();
}

void WizardWindow::refuse(const char8_t* message) {
    // Without a presenter the refusal is silent; either way the window stays open.
    if (m_showMessage) {
        m_showMessage(u8q(message), u8q(u8"提示"));
    }
}

void WizardWindow::confirm() {
    // every choice is checked before any is kept, so a refused "确认" leaves the last options whole
    package::WizardOptions chosen;
    if (m_upload->isChecked()) {
        const int folder = m_folders->currentIndex();
        std::string cookies = media::pictureSpaceCookies(m_pictureSpaceHost);
        // The folder index is checked against m_folderIds, so an empty or stale box, or no
        // picture-space cookies, refuses.
        if (cookies.empty() || folder < 0 || folder >= static_cast<int>(m_folderIds.size())) {
            refuse(kNoLoginOrFolder);
            return;
        }
        chosen.uploadOn = true;
        chosen.deleteProtectedOn = m_deleteProtected->isChecked();
        chosen.pictureSpace = model::PictureSpaceSession{std::move(cookies), m_folderIds[folder], m_public->isChecked(),
                                                         m_watermark->isChecked()};
    }
    if (m_priceRule->isChecked()) {
        // Only a truly empty field is refused here; whitespace or non-numeric text passes on and
        // becomes 0.0 below.
        if (m_amount->text().isEmpty()) {
            refuse(kNoAmount);
            return;
        }
        bool isNumber = false;
        const double amount = m_amount->text().trimmed().toDouble(&isNumber);
        chosen.priceRuleOn = true;
        chosen.priceOperator = toGbk(m_operator->currentText());
        // A parse failure or an infinite value gives 0.0, which then goes to the positivity check
        // with the chosen operator.
        chosen.priceAmount = isNumber && std::isfinite(amount) ? amount : 0.0;
        chosen.priceRounding = toGbk(m_rounding->currentText());
        // refused before the job starts, not once per item on the way
        if (!priceAmountCanGivePositive(chosen.priceOperator, chosen.priceAmount)) {
            refuse(kNoPositivePrice);
            return;
        }
    }
    chosen.removeBrandWordsOn = m_removeBrandWords->isChecked();
    chosen.swapImagesOn = m_swapImages->isChecked();
    chosen.hiddenLinkOn = m_hiddenLink->isChecked();
    chosen.brandToOtherOn = m_brandToOther->isChecked();
    chosen.cancelled = false;
    // Only reached after every check passed, so m_options never holds a half-checked set.
    m_options = std::move(chosen);
    accept();
}

} // namespace fenwright::ui
