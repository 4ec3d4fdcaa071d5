/*
 * Builds the main window and wires its parts together. The function bar and the menu both run
 * runFunctionItem, which switches the address box's mode, the banner and the shown tab, or asks to
 * exit. The constructor builds the menus and the body before the tray, the job controller and the
 * list file sync, because those need the system menu, the collect tab and the job's running state.
 * addToList runs the intake in the background and hands "停止" back to the job when the intake ends.
 * requestExit saves the list before ending the program.
 */
#include "ui/main_window.h"

#include "ui/collect_tab.h"
#include "ui/colour_sliders.h"
#include "ui/config_tab.h"
#include "ui/exit_confirmation.h"
#include "ui/function_bar.h"
#include "ui/icons.h"
#include "ui/job_controller.h"
#include "ui/list_file_sync.h"
#include "ui/log_box.h"
#include "ui/login_window.h"
#include "ui/multi_address_dialog.h"
#include "ui/page_address.h"
#include "ui/page_range_dialog.h"
#include "ui/progress_strip.h"
#include "ui/qt_text.h"
#include "ui/review_opening.h"
#include "ui/tray_controller.h"
#include "ui/web_setup.h"
#include "ui/window_growth.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace fenwright::ui {

namespace {
constexpr int kHeaderHeight = 64;
// narrow enough that the longest caption of "配置" fits its page beside it
constexpr int kSideWidth = 180;
const QColor kBannerPictureColour(40, 110, 180);

// Shop is returned after the switch, so any value other than Single and List gets the shop
// picture.
Picture modePicture(itemlist::CollectMode mode) {
    switch (mode) {
    case itemlist::CollectMode::Single:
        return Picture::Single;
    case itemlist::CollectMode::List:
        return Picture::List;
    case itemlist::CollectMode::Shop:
        break;
    }
    return Picture::Shop;
}
} // namespace

MainWindow::MainWindow(AppContext& context, Skin& skin, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_skin(skin), m_exitAction([] { QCoreApplication::exit(0); }) {
    setWindowTitle(u8q(u8"Brivola淘宝店铺Fenwright V3.63"));
    setWindowIcon(programIcon());
    buildMenus();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildBody(), 1);
    setCentralWidget(central);
    m_version = new QLabel(u8q(u8"版本号：V3.63"), this);
    m_statusNote = new QLabel(u8q(u8"粘贴地址，点“添加到列表”，再点“生成数据包”即可"), this);
    statusBar()->addWidget(m_version);
    statusBar()->addWidget(m_statusNote, 1);
    // resizable and maximisable; never smaller than the start-up size, at which every caption fits
    setMinimumSize(WindowGrowth::kStartWidth, WindowGrowth::kStartHeight);
    resize(WindowGrowth::kStartWidth, WindowGrowth::kStartHeight);
    // The tray takes m_systemMenu, so buildMenus must already have run; the job controller takes
    // m_collect, which buildBody creates.
    m_tray = new TrayController(this, m_systemMenu, this);
    m_job = new JobController(
        m_context, *m_collect, [this] { openLoginWindow(); }, this);
    // The list sync asks m_job whether a job runs, so the job controller must exist first.
    m_listSync = new ListFileSync(
        m_context, [this] { return m_job->job().isRunning(); }, this);
    // Before a job reads rows by number, a running merge is waited for; after the job ends, a sync
    // takes in the rows held back in the meantime.
    connect(m_job, &JobController::jobStarting, m_listSync, &ListFileSync::settle);
    connect(m_job, &JobController::jobEnded, m_listSync, &ListFileSync::scheduleSync);
    // Owned by the window through its Qt parent, so no pointer to it is kept.
    new WindowGrowth(this, m_tabs, m_collect->logBox(), m_collect->listView());
    // Escape is "停止" for whatever runs: a crawl stops, a job asks
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Only an enabled "停止" is clicked, so Escape does nothing while the stop button is disabled.
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_collect->stopButton()->isEnabled()) {
            m_collect->stopButton()->click();
        }
    });
}

MainWindow::~MainWindow() {
    // the list's last changes go into its file while the job it asks about still exists
    delete m_listSync;
    // the job's workers report to the controller and change the list the tab shows: it ends first
    delete m_job;
}

void MainWindow::buildMenus() {
    m_functionMenu = menuBar()->addMenu(u8q(u8"功能菜单"));
    const char8_t* captions[] = {u8"单个采集", u8"列表采集", u8"店铺采集", u8"下载配置", u8"帮助", u8"退出"};
    for (const FunctionItem item : kFunctionItems) {
        // The caption is picked by barNumber(item) - 1, so the array must hold one caption per bar
        // number, starting at 1, in that order.
        m_functionMenu->addAction(u8q(captions[barNumber(item) - 1]), this, [this, item] {
            // The bar follows the menu, so its highlight always names the mode shown.
            if (item != FunctionItem::Exit) {
                m_bar->setSelectedItem(barNumber(item));
            }
            runFunctionItem(item);
        });
    }
    // the review of a package stands before "退出", apart from the bar's items
    QAction* exit = m_functionMenu->actions().constLast();
    auto* review = new QAction(reviewCommandCaption(), m_functionMenu);
    connect(review, &QAction::triggered, this, [this] { chooseAndReview(m_context, this); });
    m_functionMenu->insertAction(exit, review);
    m_functionMenu->insertSeparator(exit);
    // Not added to the menu bar; it goes only to the tray controller.
    m_systemMenu = new QMenu(u8q(u8"系统菜单"), this);
    m_systemMenu->addAction(u8q(u8"退出程序"), this, &MainWindow::requestExit);
}

QWidget* MainWindow::buildHeader() {
    auto* header = new QWidget(this);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new FunctionBar(header);
    m_bar->setFixedHeight(kHeaderHeight);
    layout->addWidget(m_bar);
    auto* banner = new QFrame(header);
    banner->setObjectName(QStringLiteral("bannerStrip"));
    banner->setFixedHeight(40);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(10, 2, 10, 2);
    m_bannerPicture = new QLabel(banner);
    m_bannerPicture->setFixedSize(32, 32);
    m_bannerText = new QLabel(banner);
    m_bannerText->setObjectName(QStringLiteral("modeBanner"));
    row->addWidget(m_bannerPicture);
    row->addWidget(m_bannerText, 1);
    layout->addWidget(banner);
    return header;
}

QWidget* MainWindow::buildBody() {
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(6, 6, 6, 4);
    auto* left = new QVBoxLayout;
    m_tabs = new QTabWidget(body);
    m_collect = new CollectTab(m_context, m_tabs);
    m_config = new ConfigTab(m_context, m_tabs);
    m_help = new QWebEngineView(m_tabs);
    // The help and side views load nothing until loadPages gives them addresses.
    m_help->setPage(new TrustingPage(m_help));
    m_tabs->addTab(m_collect, u8q(u8"采集"));
    m_tabs->addTab(m_config, u8q(u8"配置"));
    m_tabs->addTab(m_help, u8q(u8"帮助"));
    m_login = new QToolButton(m_tabs);
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_login->setText(u8q(u8"登陆淘宝"));
    m_login->setToolTip(u8q(u8"在不能列出宝贝或属性不完整的情况下，登陆一下淘宝即可解决"));
    m_tabs->setCornerWidget(m_login, Qt::TopRightCorner);
    left->addWidget(m_tabs);
    left->addStretch(1);
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    m_side = new QWebEngineView(body);
    m_side->setPage(new TrustingPage(m_side));
    m_side->setFixedWidth(kSideWidth);
    m_sliders = new ColourSliders(m_skin, body);
    m_sliders->setFixedWidth(kSideWidth);
    right->addWidget(m_side, 1);
    right->addWidget(m_sliders);
    row->addLayout(right);

    // Set on any finished load, whatever its success flag; sidePanelLoaded reports it.
    connect(m_side, &QWebEngineView::loadFinished, this, [this] { m_sideLoaded = true; });
    connect(m_login, &QToolButton::clicked, this, &MainWindow::openLoginWindow);
    connect(m_collect, &CollectTab::addRequested, this, &MainWindow::addToList);
    connect(m_collect, &CollectTab::multiAddressRequested, this, &MainWindow::openMultiAddressWindow);
    return body;
}

void MainWindow::showBanner(Picture picture, const QString& text) {
    m_bannerPicture->setPixmap(drawPicture(picture, 32, kBannerPictureColour));
    m_bannerText->setText(text);
}

void MainWindow::switchMode(itemlist::CollectMode mode) {
    // The address box changes mode first, so bannerText already describes the new mode.
    m_context.addressBox.switchMode(mode);
    showBanner(modePicture(mode), toQString(m_context.addressBox.bannerText()));
    m_collect->showAddressBox();
    m_tabs->setCurrentWidget(m_collect);
}

void MainWindow::runFunctionItem(FunctionItem item) {
    switch (item) {
    case FunctionItem::Single:
        switchMode(itemlist::CollectMode::Single);
        break;
    case FunctionItem::List:
        switchMode(itemlist::CollectMode::List);
        break;
    case FunctionItem::Shop:
        switchMode(itemlist::CollectMode::Shop);
        break;
    case FunctionItem::Settings:
        showBanner(Picture::Settings, u8q(u8"可以对采集的一些信息进行设置"));
        m_tabs->setCurrentWidget(m_config);
        break;
    case FunctionItem::Help:
        showBanner(Picture::Help, QString());
        m_tabs->setCurrentWidget(m_help);
        break;
    case FunctionItem::Exit:
        requestExit();
        break;
    }
}

void MainWindow::loadPages() {
    m_help->load(pageAddress(m_context.pages.help, app::PageKey::help));
    m_side->load(pageAddress(m_context.pages.sidePanel, app::PageKey::sidePanel));
}

void MainWindow::setExitAction(std::function<void()> exitAction) {
    m_exitAction = std::move(exitAction);
}

void MainWindow::requestExit() {
    // While the window is hidden in the tray, the confirmation opens without a parent.
    if (confirmExit(isVisible() ? this : nullptr)) {
        // the program ends at once: the list's last change goes into its file first
        m_listSync->saveNow();
        m_exitAction();
    }
}

void MainWindow::openLoginWindow() {
    // The dialog is modal and lives on the stack: exec blocks until the user closes it, and the
    // dialog is destroyed on return.
    LoginWindow window(m_context.hosts.login, this);
    window.exec();
}

void MainWindow::openMultiAddressWindow() {
    MultiAddressDialog dialog(m_context.addressBox, m_context.hosts.item, this);
    dialog.exec();
    // The dialog is given the address box; the collect tab shows that box again once the dialog
    // closes.
    m_collect->showAddressBox();
}

void MainWindow::addToList() {
    if (m_context.intake.running()) {
        return;
    }
    // An empty result means there is nothing to add, and the intake is not started.
    auto input = m_context.addressBox.takeIntakeInput();
    if (!input) {
        return;
    }
    ProgressStrip* progress = m_collect->progressStrip();
    // The finishing callback may run after the window is gone. It therefore reaches the window
    // only through a QPointer and takes the log by pointer from the context.
    QPointer<MainWindow> guarded(this);
    const bool started = m_context.intake.start(
        std::move(*input), m_context.hosts, pageRangeAskOn(this),
        [done = progress->finishFeed(), guarded, log = &m_context.log](itemlist::AddOutcome outcome) {
            // If the user gives no page range, the add ends with a log line and no rows.
            if (outcome == itemlist::AddOutcome::RangeNotGiven) {
                log->logLine("  已取消添加：没有输入页码范围，未列出宝贝");
            }
            // done is called for every outcome, so the progress strip's feed always finishes.
            done();
            if (guarded) {
                // intakeEnded runs on the window's thread through a queued call.
                QMetaObject::invokeMethod(
                    guarded.data(), [guarded] { guarded->intakeEnded(); }, Qt::QueuedConnection);
            }
        },
        progress->crawlFeed());
    if (started) {
        // "停止" (and Escape) stops the crawl; the rows read so far stay
        m_collect->stopButton()->setEnabled(true);
    }
}

void MainWindow::intakeEnded() {
    // After the intake ends, "停止" stays enabled only while a job still runs.
    m_collect->stopButton()->setEnabled(m_job->job().isRunning());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close is always refused; the window either hides in the tray or the exit question
    // decides what happens.
    event->ignore();
    if (m_tray->canHideWindow()) {
        m_tray->hideWindow();
    } else {
        // Without a tray a hidden window could never be reached again: ask whether to end instead.
        requestExit();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        // The function bar is redrawn whenever the window gains or loses activation.
        m_bar->redraw();
    }
    QMainWindow::changeEvent(event);
}

} // namespace fenwright::ui
