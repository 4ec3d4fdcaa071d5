#pragma once

#include "collect/job_progress.h"
#include "itemlist/crawl_progress.h"

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;

namespace fenwright::ui {

// The bar under the list during long work: pages done of a crawl's range, or a job's items done of its total
// with the succeeded and failed counts and the time left. Hidden while nothing runs. Lives on the window's thread.
class ProgressStrip : public QWidget {
    Q_OBJECT
public:
    explicit ProgressStrip(QWidget* parent = nullptr);

    void showPages(int done, int total);
    void showItems(const collect::ProgressFigures& figures);
    // The work has ended: the strip hides.
    void finish();

    // A crawl's page reports from its own thread, replayed here; dropped once the strip is gone.
    itemlist::CrawlProgress crawlFeed();
    // finish() from another thread, the same way.
    std::function<void()> finishFeed();

    QProgressBar* bar() const { return m_bar; }
    QLabel* text() const { return m_text; }

private:
    // `widest` is the longest line the work can show (its counts at their totals): the line is sized for it at once.
    void showFraction(int done, int total, const QString& text, const QString& widest);
    void fitText(const QString& widest);

    QProgressBar* m_bar = nullptr;
    QLabel* m_text = nullptr;
};

} // namespace fenwright::ui
