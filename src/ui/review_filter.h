#pragma once

#include <QSortFilterProxyModel>

namespace fenwright::ui {

// The review table's order and filter: sorting by each column's sort key, "只看有问题的", and a text that the
// title or the item id must contain.
class ReviewFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ReviewFilter(QObject* parent = nullptr);

    void setOnlyProblems(bool only);
    void setText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool m_onlyProblems = false;
    QString m_text;
};

} // namespace fenwright::ui
