/*
 * Decides which review rows the table shows and sorts them by ReviewModel's SortRole; each setter
 * re-runs the row filter only when its value really changes.
 */
#include "ui/review_filter.h"

#include "ui/review_model.h"

namespace fenwright::ui {

ReviewFilter::ReviewFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(ReviewModel::SortRole);
    // a record whose problems change while "只看有问题的" is on leaves or joins the table at once
    setDynamicSortFilter(true);
}

void ReviewFilter::setOnlyProblems(bool only) {
    if (only != m_onlyProblems) {
        m_onlyProblems = only;
        invalidateRowsFilter();
    }
}

void ReviewFilter::setText(const QString& text) {
    if (text != m_text) {
        m_text = text;
        invalidateRowsFilter();
    }
}

bool ReviewFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QModelIndex title = sourceModel()->index(sourceRow, ReviewModel::Title, sourceParent);
    if (m_onlyProblems && !title.data(ReviewModel::TroubledRole).toBool()) {
        return false;
    }
    // An empty text accepts every row; the title matches ignoring case, its tooltip (the item id)
    // only with exact case.
    return m_text.isEmpty() || title.data(Qt::DisplayRole).toString().contains(m_text, Qt::CaseInsensitive) ||
           title.data(Qt::ToolTipRole).toString().contains(m_text);
}

} // namespace fenwright::ui
