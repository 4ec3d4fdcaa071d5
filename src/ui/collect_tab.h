#pragma once

#include "ui/app_context.h"

#include <QItemSelection>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace fenwright::ui {

class AddressEdit;
class ItemListModel;
class LogBox;
class ProgressStrip;

// The "采集" tab: address box and "添加到列表", the package path, the ItemList with its count and commands,
// the "列表菜单" context menu and the "操作记录" box.
class CollectTab : public QWidget {
    Q_OBJECT
public:
    CollectTab(AppContext& context, QWidget* parent = nullptr);

    QLabel* addressLabel() const { return m_addressLabel; }
    AddressEdit* addressEdit() const { return m_address; }
    QPushButton* addButton() const { return m_add; }
    QLineEdit* pathBox() const { return m_path; }
    QPushButton* changePathButton() const { return m_changePath; }
    QTableView* listView() const { return m_view; }
    ItemListModel* listModel() const { return m_model; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* button(const QString& caption) const;
    QPushButton* generateButton() const { return m_generate; }
    QPushButton* pauseButton() const { return m_pause; }
    QPushButton* stopButton() const { return m_stop; }
    // Never shown: the collection job clicks it to open its completion window on this thread.
    QPushButton* completionButton() const { return m_completion; }
    QMenu* listMenu() const { return m_listMenu; }
    LogBox* logBox() const { return m_log; }
    // The progress bar under the list, shown during a crawl or a job.
    ProgressStrip* progressStrip() const { return m_progress; }
    int minimumCommission() const { return m_minimumCommission; }

    // Shows the core address box (label and text) after a mode switch.
    void showAddressBox();
    // "导入列表" with the file chosen: replaces the list with the file's rows, after asking when it is not empty.
    void importListFrom(const QString& path);
    // The control states of a running job (true) or of no job (false); "暂停" gets its caption back when idle.
    void showJobRunning(bool running);

signals:
    // "添加到列表" with the input copied out of the address box; the main window runs the intake.
    void addRequested();
    void multiAddressRequested();
    // "更改" with the path picked in the file dialog; the collection job applies its path rules.
    void pathChosen(const QString& path);

private:
    QWidget* buildAddressRows();
    QWidget* buildListArea();
    void buildListMenu();
    void pushSelectionToCore();
    void pushSelectionChange(const QItemSelection& selected, const QItemSelection& deselected);
    void pullSelectionFromCore();
    void pullRowSelectionFromCore(int row);
    QString currentCell(int column) const;
    void deleteSelected();
    void importList();
    // 是 to replacing a list that holds rows; true at once for an empty list.
    bool replaceListAsked();
    void exportList();
    void openInBrowser();
    void openSpreadsheet();
    void removeLowCommission();
    void changePath();

    AppContext& m_context;
    QLabel* m_addressLabel = nullptr;
    AddressEdit* m_address = nullptr;
    QPushButton* m_add = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_changePath = nullptr;
    QTableView* m_view = nullptr;
    ItemListModel* m_model = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_completion = nullptr;
    QMenu* m_listMenu = nullptr;
    LogBox* m_log = nullptr;
    ProgressStrip* m_progress = nullptr;
    int m_minimumCommission = 0;
    bool m_syncingSelection = false;
};

} // namespace fenwright::ui
