#pragma once

#include "itemlist/collect_mode.h"
#include "ui/app_context.h"
#include "ui/function_item.h"
#include "ui/icons.h"
#include "ui/skin.h"

#include <QMainWindow>
#include <functional>

class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class QWebEngineView;

namespace fenwright::ui {

class CollectTab;
class ColourSliders;
class ConfigTab;
class FunctionBar;
class JobController;
class ListFileSync;
class TrayController;

// The main window "Brivola淘宝店铺Fenwright V3.63": function bar, mode banner, the tabs "采集", "配置" and
// "帮助", the login button, the side panel and the colour sliders. Closing hides it in the tray.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppContext& context, Skin& skin, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The click handler of the function bar and of "功能菜单".
    void runFunctionItem(FunctionItem item);
    void switchMode(itemlist::CollectMode mode);
    // Points the help tab and the side panel at their pages (bundled ones when the settings name none).
    void loadPages();
    // Opens "退出程序？"; "确 定" ends the program.
    void requestExit();
    void openLoginWindow();
    void openMultiAddressWindow();
    // "添加到列表": runs the intake in the background; refused while one runs.
    void addToList();

    // Tests replace how the program ends.
    void setExitAction(std::function<void()> exitAction);

    FunctionBar* functionBar() const { return m_bar; }
    QLabel* bannerPicture() const { return m_bannerPicture; }
    QLabel* bannerText() const { return m_bannerText; }
    QTabWidget* tabs() const { return m_tabs; }
    CollectTab* collectTab() const { return m_collect; }
    JobController* jobController() const { return m_job; }
    ConfigTab* configTab() const { return m_config; }
    QWebEngineView* helpView() const { return m_help; }
    QWebEngineView* sidePanel() const { return m_side; }
    ColourSliders* sliders() const { return m_sliders; }
    QToolButton* loginButton() const { return m_login; }
    QMenu* functionMenu() const { return m_functionMenu; }
    QMenu* systemMenu() const { return m_systemMenu; }
    TrayController* tray() const { return m_tray; }
    ListFileSync* listFileSync() const { return m_listSync; }
    bool sidePanelLoaded() const { return m_sideLoaded; }
    QLabel* statusText(int part) const { return part == 0 ? m_version : m_statusNote; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    // The intake has ended: "停止" belongs to the job again.
    void intakeEnded();
    QWidget* buildHeader();
    QWidget* buildBody();
    void showBanner(Picture picture, const QString& text);

    AppContext& m_context;
    Skin& m_skin;
    std::function<void()> m_exitAction;
    FunctionBar* m_bar = nullptr;
    QLabel* m_bannerPicture = nullptr;
    QLabel* m_bannerText = nullptr;
    QTabWidget* m_tabs = nullptr;
    CollectTab* m_collect = nullptr;
    JobController* m_job = nullptr;
    ConfigTab* m_config = nullptr;
    QWebEngineView* m_help = nullptr;
    QWebEngineView* m_side = nullptr;
    ColourSliders* m_sliders = nullptr;
    QToolButton* m_login = nullptr;
    QMenu* m_functionMenu = nullptr;
    QMenu* m_systemMenu = nullptr;
    TrayController* m_tray = nullptr;
    ListFileSync* m_listSync = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_statusNote = nullptr;
    bool m_sideLoaded = false;
};

} // namespace fenwright::ui
