#pragma once

#include "package/package_checks.h"
#include "package/package_files.h"

#include <QMainWindow>
#include <QMessageBox>
#include <filesystem>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QWebEngineView;

namespace fenwright::ui {

class ReviewFilter;
class ReviewModel;
class ThumbnailLoader;

// What the review window compares a package with: the limits, and the brand words the title cleanup removes.
struct ReviewSetup {
    package::ReviewLimits limits;
    std::vector<std::string> brandWords;
};

// "查看数据包": the records of a data package with their problems, a side view of the selected one (pictures, PC
// description, mobile description, SKUs), editing in place and "保存". Reading and checking run off the window's
// thread; the window deletes itself when closed.
class ReviewWindow : public QMainWindow {
    Q_OBJECT
public:
    // Asks whether to save unsaved changes: Save, Discard or Cancel.
    using UnsavedQuestion = std::function<QMessageBox::StandardButton(QWidget* window)>;
    // Moves a file to the desktop's trash; false when it could not.
    using Trash = std::function<bool(const std::filesystem::path& file)>;

    explicit ReviewWindow(ReviewSetup setup, QWidget* parent = nullptr);
    ~ReviewWindow() override;

    // Reads and checks the package in the background; `loaded` follows (or `loadFailed` with the reason).
    void openPackage(const std::filesystem::path& csv);
    // Writes the package in place, keeping the previous file as NAME.csv.bak; false (and a message) on failure.
    bool save();
    // Opens the price rule for the selected records.
    void adjustSelectedPrices();
    void removeSelected();

    void setUnsavedQuestion(UnsavedQuestion question) { m_askUnsaved = std::move(question); }
    void setTrash(Trash trash) { m_trash = std::move(trash); }

    ReviewModel* model() const { return m_model; }
    ReviewFilter* filter() const { return m_filter; }
    QTableView* table() const { return m_table; }
    QCheckBox* onlyProblemsBox() const { return m_onlyProblems; }
    QLineEdit* searchBox() const { return m_search; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* priceButton() const { return m_price; }
    QLabel* statusLabel() const { return m_status; }
    QTabWidget* sideTabs() const { return m_side; }
    QListWidget* pictureList() const { return m_pictures; }
    QListWidget* mobileList() const { return m_mobile; }
    QTableWidget* skuTable() const { return m_skuTable; }
    QWebEngineView* descriptionView() const { return m_description; }
    const package::PackageFiles& files() const { return m_files; }

signals:
    void loaded();
    void loadFailed(const QString& reason);
    void saved();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildSide();
    void adopt(std::unique_ptr<ReviewModel> model);
    void showRecord(int row);
    void showPictures(int row);
    void showDescription(int row);
    void showMobile(int row);
    void showSkus(int row);
    void skuEdited(int sku);
    void updateStatus();
    std::vector<int> selectedRows() const;
    int currentRow() const;

    ReviewSetup m_setup;
    package::PackageFiles m_files;
    UnsavedQuestion m_askUnsaved;
    Trash m_trash;
    ReviewModel* m_model = nullptr;
    ReviewFilter* m_filter = nullptr;
    QTableView* m_table = nullptr;
    QCheckBox* m_onlyProblems = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_price = nullptr;
    QLabel* m_status = nullptr;
    QTabWidget* m_side = nullptr;
    QListWidget* m_pictures = nullptr;
    QListWidget* m_mobile = nullptr;
    QTableWidget* m_skuTable = nullptr;
    QWebEngineView* m_description = nullptr;
    ThumbnailLoader* m_sideThumbnails = nullptr;
    ThumbnailLoader* m_phoneThumbnails = nullptr;
    int m_shownRow = -1;
    bool m_fillingSkus = false;
};

} // namespace fenwright::ui
