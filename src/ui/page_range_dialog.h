#pragma once

#include "itemlist/page_range.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace fenwright::ui {

// "待列出宝贝数量太多！": asks for the first and last page of a long listing. A valid "确定" gives the range; the
// close box and Escape cancel the add (no range).
class PageRangeDialog : public QDialog {
    Q_OBJECT
public:
    PageRangeDialog(const itemlist::PageRangeQuestion& question, QWidget* parent = nullptr);

    std::optional<itemlist::PageRange> range() const { return m_range; }
    QLineEdit* startBox() const { return m_start; }
    QLineEdit* endBox() const { return m_end; }
    QPushButton* okButton() const { return m_ok; }
    QLabel* messageLine() const { return m_message; }

private:
    void confirm();

    int m_lastPage = 0;
    std::optional<itemlist::PageRange> m_range;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QPushButton* m_ok = nullptr;
    QLabel* m_message = nullptr;
};

// A PageRangeAsk for the intake's background thread: shows the window on the thread of context and waits for
// the answer; gives up (std::nullopt) when context goes away before answering.
itemlist::PageRangeAsk pageRangeAskOn(QObject* context);

} // namespace fenwright::ui
