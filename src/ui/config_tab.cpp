/*
 * Builds the settings page, a scrolled inner tab with the picture, hyperlink, special, output and
 * pacing groups and a save button. Each control's change handler writes straight into
 * m_context.settings. The one exception is while m_showing is set: showControls raises that flag
 * while it pushes the state's values back into the controls, so the refresh is not echoed into the
 * state. The constructor registers an observer on the settings that calls showControls, and the
 * destructor removes it. Saving hands the settings file and state to app::saveSettings with an
 * adapter that forwards its messages to the context's presenter.
 */
#include "ui/config_tab.h"

#include "app/settings_io.h"
#include "app/settings_keys.h"
#include "app/settings_messages.h"
#include "ui/pacing_group.h"
#include "ui/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

namespace fenwright::ui {

namespace {

// Adapts app::SettingsMessages onto the context's MessagePresenter, converting both strings to
// QString. It keeps only a reference to the presenter, so it must not outlive it; save uses it as
// a local.
class PresenterMessages : public app::SettingsMessages {
public:
    explicit PresenterMessages(const MessagePresenter& presenter) : m_presenter(presenter) {}
    void message(std::string_view text, std::string_view caption) override {
        m_presenter(toQString(text), toQString(caption));
    }

private:
    const MessagePresenter& m_presenter;
};

} // namespace

ConfigTab::ConfigTab(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* inner = new QTabWidget(this);
    outer->addWidget(inner);

    auto* scroll = new QScrollArea(inner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* layout = new QVBoxLayout(page);
    // narrow margins: the longest caption of "特殊选项" then fits the page without a sideways scroll
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    layout->addWidget(buildPictureGroup());
    layout->addWidget(buildHyperlinkGroup());
    layout->addWidget(buildSpecialGroup());
    layout->addWidget(buildOutputGroup());
    m_pacing = new PacingGroup(m_context.settings, page);
    layout->addWidget(m_pacing);
    auto* saveRow = new QHBoxLayout;
    m_save = new QPushButton(u8q(u8"保存配置"), page);
    saveRow->addStretch(1);
    saveRow->addWidget(m_save);
    layout->addLayout(saveRow);
    layout->addStretch(1);
    scroll->setWidget(page);
    inner->addTab(scroll, u8q(u8"宝贝采集设置"));

    connect(m_save, &QPushButton::clicked, this, &ConfigTab::save);
    // The controls start out showing the state as it is now; later changes reach them through the
    // observer registered below.
    showControls(m_context.settings.controls());
    // The observer may be called after this tab is destroyed; the QPointer then reads null, and
    // both the direct and the queued path test it before touching the tab.
    QPointer<ConfigTab> self(this);
    m_observerId = m_context.settings.addObserver([self](const app::SettingsControls& controls) {
        if (!self) {
            return;
        }
        // Widgets may only be changed on their own thread. From any other thread the call is
        // queued to the tab's event loop, and it carries its own copy of controls because the
        // caller's reference may be gone by the time it runs.
        if (QThread::currentThread() == self->thread()) {
            self->showControls(controls);
        } else {
            QMetaObject::invokeMethod(
                self.data(), [self, controls] { self ? self->showControls(controls) : void(); }, Qt::QueuedConnection);
        }
    });
}

ConfigTab::~ConfigTab() {
    // Unregisters with the id from the constructor so the settings stop calling into a tab that is
    // being destroyed.
    m_context.settings.removeObserver(m_observerId);
}

// Records the box in m_checks at its enum index. showControls dereferences every entry from 0 to
// kCheckBoxCount, so each CheckBox needs a box made through here before the first showControls.
QCheckBox* ConfigTab::addCheck(app::CheckBox box, const QString& caption, QWidget* parent) {
    auto* check = new QCheckBox(caption, parent);
    m_checks[static_cast<std::size_t>(box)] = check;
    connect(check, &QCheckBox::toggled, this, [this, box](bool on) {
        // toggled also fires when showControls sets the box; skipping it then keeps the state from
        // being written back with the value it just sent.
        if (!m_showing) {
            m_context.settings.setChecked(box, on);
        }
    });
    return check;
}

QWidget* ConfigTab::buildPictureGroup() {
    auto* group = new QGroupBox(u8q(u8"图片选项"), this);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(6, 6, 6, 6);
    row->addWidget(addCheck(app::CheckBox::downloadDescImages, u8q(u8"下载描述图片("), group));
    row->addWidget(new QLabel(u8q(u8"描述图片下载失败处理方式："), group));
    m_failure = new QComboBox(group);
    m_failure->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // a list-style delegate draws the entries with the skin's selection colours; the menu-style one takes the
    // box's own white background for the highlighted entry and leaves its white text unreadable
    m_failure->setItemDelegate(new QStyledItemDelegate(m_failure));
    m_failure->addItems({u8q(u8"保持不变"), u8q(u8"删除图片"), u8q(u8"重新下载 仍失败删除")});
    row->addWidget(m_failure);
    row->addWidget(new QLabel(u8q(u8"建议选择带删除的选项）"), group));
    row->addStretch(1);
    // Combo indexes run from 0 and failure mode numbers from 1: "删除图片" at index 1 is stored as
    // mode 2, and showControls subtracts the 1 again.
    connect(m_failure, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing) {
            m_context.settings.setFailureSelection(app::failureModeFromNumber(index + 1));
        }
    });
    return group;
}

QWidget* ConfigTab::buildHyperlinkGroup() {
    auto* group = new QGroupBox(u8q(u8"去超链接"), this);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* row = new QHBoxLayout;
    // The button ids are the hyperlink modes 1 to 3, so idToggled hands the mode straight to
    // setHyperlinkMode.
    m_hyperlinkGroup = new QButtonGroup(this);
    const char8_t* captions[] = {u8"不处理描述中的超链接", u8"自动去除描述中超链接", u8"将描述中超链接替换为："};
    for (int mode = 1; mode <= 3; ++mode) {
        m_hyperlink[mode - 1] = new QRadioButton(u8q(captions[mode - 1]), group);
        m_hyperlinkGroup->addButton(m_hyperlink[mode - 1], mode);
        row->addWidget(m_hyperlink[mode - 1]);
    }
    m_replacement = new QLineEdit(group);
    row->addWidget(m_replacement, 1);
    layout->addLayout(row);
    layout->addWidget(addCheck(app::CheckBox::removePromotionalTables,
                               u8q(u8"去除促销表格（默认不勾选，有时会将本来需要的内容去掉，请注意）"), group));
    // Switching buttons fires idToggled twice, once for the button turning off; only the one
    // turning on is written.
    connect(m_hyperlinkGroup, &QButtonGroup::idToggled, this, [this](int mode, bool on) {
        if (on && !m_showing) {
            m_context.settings.setHyperlinkMode(mode);
        }
    });
    // Every keystroke stores the whole text, converted to GBK; showControls turns it back with
    // toQString.
    connect(m_replacement, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_showing) {
            m_context.settings.setReplacementLink(toGbk(text));
        }
    });
    return group;
}

QWidget* ConfigTab::buildSpecialGroup() {
    auto* group = new QGroupBox(u8q(u8"特殊选项"), this);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(3);
    const std::pair<app::CheckBox, const char8_t*> checks[] = {
        {app::CheckBox::trimLongCustomSaleNames,
         u8"自定义销售属性名超16字符之外的去掉（默认不勾选，适用天猫宝贝上传到淘宝的情况）"},
        {app::CheckBox::removeSaleProperties, u8"去除销售属性（默认不勾选，适用于天猫部分化妆品采集上传到C店的情况）"},
        {app::CheckBox::removeSaleAliases,
         u8"去除销售属性别名（默认不勾选，适用于天猫部分汽车用品采集上传到C店的情况）"},
        {app::CheckBox::customSaleToStandard,
         u8"自定义销售属性转标准属性（默认不勾选，适用个别宝贝原有自定义属性，而该类宝贝新规不支持自定义属性的情况）"},
        {app::CheckBox::latestPropertyMatching,
         u8"采用最新淘宝属性匹配（默认不勾选，出现属性不全时勾选，勾选后采集时会提示登陆淘宝）"},
        {app::CheckBox::collectDiscountPrice, u8"采集折后价（默认不勾选，建议采集后自己在店铺设置活动来实现价格打折）"},
        {app::CheckBox::removeMobileDescription, u8"去除手机详情（默认不勾选，即便原宝贝有手机详情也去除）"},
        {app::CheckBox::generateMobileDescription,
         u8"自动生成手机详情（默认不勾选，勾选后原宝贝没有手机详情时自动生成）"},
    };
    // Each pair becomes one check box under the group, in the array's order, and is registered in
    // m_checks.
    for (const auto& [box, caption] : checks) {
        layout->addWidget(addCheck(box, u8q(caption), group));
    }
    return group;
}

QWidget* ConfigTab::buildOutputGroup() {
    auto* group = new QGroupBox(u8q(u8"生成选项"), this);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* layoutRow = new QHBoxLayout;
    // The two radio buttons share a parent and are both auto-exclusive, so checking one unchecks
    // the other without a button group.
    m_layout4 = new QRadioButton(u8q(u8"生成淘宝助理4.X数据"), group);
    m_layout5 = new QRadioButton(u8q(u8"生成淘宝助理5.X数据"), group);
    layoutRow->addWidget(m_layout4);
    layoutRow->addWidget(m_layout5);
    layoutRow->addStretch(1);
    layout->addLayout(layoutRow);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(u8q(u8"默认保存位置："), group));
    m_savePath = new QLineEdit(group);
    // the hint is greyed text over an empty box: a path pasted in is the whole value
    m_savePath->setPlaceholderText(toQString(app::kSavePathHint));
    pathRow->addWidget(m_savePath, 1);
    layout->addLayout(pathRow);
    // Only m_layout4 is watched: any switch between the two toggles it, and its new state gives
    // the layout choice, on as 4 and off as 5.
    connect(m_layout4, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_showing) {
            m_context.settings.setLayoutChoice(on ? 4 : 5);
        }
    });
    // Like the replacement link, the path is stored in GBK on each edit.
    connect(m_savePath, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_showing) {
            m_context.settings.setSavePath(toGbk(text));
        }
    });
    return group;
}

void ConfigTab::showControls(const app::SettingsControls& controls) {
    m_pacing->showPacing(controls.pacing);
    m_showing = true;
    for (std::size_t i = 0; i < app::kCheckBoxCount; ++i) {
        m_checks[i]->setChecked(controls.isChecked(static_cast<app::CheckBox>(i)));
    }
    // Maps the mode number 1 to 3 back to combo index 0 to 2.
    m_failure->setCurrentIndex(app::failureModeNumber(controls.failureSelection) - 1);
    // An unknown qcl value ticks none of the three, which an exclusive group cannot show.
    m_hyperlinkGroup->setExclusive(false);
    for (int mode = 1; mode <= 3; ++mode) {
        m_hyperlink[mode - 1]->setChecked(controls.hyperlinkMode == mode);
    }
    m_hyperlinkGroup->setExclusive(true);
    m_replacement->setText(toQString(controls.replacementLink));
    m_savePath->setText(toQString(controls.savePath));
    // Any layout choice other than 4 is shown as 5.
    m_layout4->setChecked(controls.layoutChoice == 4);
    m_layout5->setChecked(controls.layoutChoice != 4);
    // The flag is cleared only after every setter has run, because their change signals fire
    // synchronously inside those calls.
    m_showing = false;
}

void ConfigTab::save() {
    // Errors or confirmations from saving reach the user through the context's showMessage
    // presenter.
    PresenterMessages messages(m_context.showMessage);
    app::saveSettings(m_context.settingsFile, m_context.settings, messages);
}

} // namespace fenwright::ui
