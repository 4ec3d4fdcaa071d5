#pragma once

#include "package/package_checks.h"
#include "package/package_document.h"
#include "package/review_summary.h"
#include "package/sku_entries.h"
#include "package/wizard_options.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <vector>

namespace fenwright::ui {

class ThumbnailLoader;

// The records of a data package under review: one row each, with the main picture's thumbnail, the title and its
// byte count against the limit, price, stock, SKUs, pictures and the problems. Title, price and stock are edited
// in place; every change checks the record again. Rows keep the package's order; the view sorts through a proxy.
class ReviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Picture, Title, TitleBytes, Price, Stock, Skus, Pictures, Problems, ColumnCount };
    // The sort key of a cell: numbers as numbers.
    static constexpr int SortRole = Qt::UserRole + 1;
    // Whether the record has any problem (bool), for the filter.
    static constexpr int TroubledRole = Qt::UserRole + 2;

    // The problems and summaries of every record come made (off the window's thread, for a large package).
    ReviewModel(package::PackageDocument document, package::CheckContext context,
                std::vector<std::vector<package::Problem>> problems, std::vector<package::ReviewSummary> summaries,
                QObject* parent = nullptr);
    ~ReviewModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const package::PackageDocument& document() const { return m_document; }
    const package::CheckContext& checkContext() const { return m_context; }
    const std::vector<package::Problem>& problemsOf(int row) const { return m_problems[static_cast<std::size_t>(row)]; }
    std::size_t troubledCount() const;

    // A record's field by its 5.X key, as GBK text; setting one checks the record again.
    void setField(int row, std::string_view key, std::string gbkText);
    std::vector<package::SkuEntry> skus(int row) const;
    void setSku(int row, int sku, const std::string& price, const std::string& quantity);
    // The wizard's price rule on the price and every SKU price of the rows; how many prices it changed.
    int adjustPrices(const std::vector<int>& rows, const package::WizardOptions& rule);
    // Removes the records; what they alone named goes once the removal is saved (filesToTrash).
    void removeRecords(std::vector<int> rows);

    bool isModified() const { return m_modified; }
    // The package was saved: the files of removed records are handed over and the model counts as unchanged.
    std::vector<std::filesystem::path> takeFilesToTrash();
    void markSaved();

signals:
    void modifiedChanged(bool modified);
    // The record's fields changed (after an edit, not after a load).
    void recordChanged(int row);

private:
    void recheck(int row);
    void setModified();
    QVariant thumbnail(int row) const;

    package::PackageDocument m_document;
    package::CheckContext m_context;
    std::vector<std::vector<package::Problem>> m_problems;
    std::vector<package::ReviewSummary> m_summaries;
    std::vector<std::filesystem::path> m_filesToTrash; // named only by removed records
    bool m_modified = false;
    ThumbnailLoader* m_thumbnails = nullptr;
    mutable QHash<QString, QPixmap> m_thumbnailCache;
    mutable QHash<QString, QList<int>> m_waiting; // picture path to the rows that wait for its thumbnail
};

} // namespace fenwright::ui
