#include "ui/progress_strip.h"

#include "ui/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <algorithm>
#include <chrono>

namespace fenwright::ui {

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(14);
    m_text = new QLabel(this);
    row->addWidget(m_bar, 1);
    row->addWidget(m_text);
    // The strip keeps its place while hidden and is as high with a line as without: showing it as work starts and
    // hiding it as work ends move nothing else, where a layout pass would repaint the list of a starting job.
    m_text->setMinimumHeight(m_text->fontMetrics().height());
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setVisible(false);
}

void ProgressStrip::showFraction(int done, int total, const QString& text, const QString& widest) {
    // the text first: whoever watches the bar's value finds the line that goes with it
    m_text->setText(text);
    fitText(widest);
    m_bar->setRange(0, std::max(total, 1));
    m_bar->setValue(std::clamp(done, 0, std::max(total, 1)));
    setVisible(true);
}

void ProgressStrip::showPages(int done, int total) {
    const auto line = [](int pages, int of) {
        return u8q(u8"页 ") + QString::number(pages) + QStringLiteral("/") + QString::number(of);
    };
    showFraction(done, total, line(done, total), line(total, total));
}

void ProgressStrip::showItems(const collect::ProgressFigures& figures) {
    // the widest line: every count at the total and up to 999 minutes left
    const collect::ProgressFigures widest{figures.total, figures.total, figures.total, figures.total,
                                          std::chrono::seconds(999 * 60 + 59)};
    showFraction(figures.done, figures.total, QString::fromStdString(collect::progressLineUtf8(figures)),
                 QString::fromStdString(collect::progressLineUtf8(widest)));
}

void ProgressStrip::fitText(const QString& widest) {
    // The line keeps a fixed size that only ever grows while the work runs, and starts at the size of the widest
    // line the work can show: a label whose size changes lays the whole window out again and repaints most of it.
    const QMargins margins = m_text->contentsMargins();
    const int widestWidth =
        m_text->fontMetrics().horizontalAdvance(widest) + margins.left() + margins.right() + 2 * m_text->margin();
    const QSize needed(std::max(m_text->sizeHint().width(), widestWidth), m_text->sizeHint().height());
    const QSize now = m_text->minimumSize();
    if (m_text->maximumSize() != now || needed.width() > now.width() || needed.height() > now.height()) {
        m_text->setFixedSize(needed.expandedTo(now));
    }
}

void ProgressStrip::finish() {
    setVisible(false);
    // the next work's line is fitted afresh
    m_text->setMinimumSize(0, 0);
    m_text->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

itemlist::CrawlProgress ProgressStrip::crawlFeed() {
    QPointer<ProgressStrip> guarded(this);
    return [guarded](int done, int total) {
        if (guarded) {
            QMetaObject::invokeMethod(
                guarded.data(), [guarded, done, total] { guarded->showPages(done, total); }, Qt::QueuedConnection);
        }
    };
}

std::function<void()> ProgressStrip::finishFeed() {
    QPointer<ProgressStrip> guarded(this);
    return [guarded] {
        if (guarded) {
            QMetaObject::invokeMethod(
                guarded.data(), [guarded] { guarded->finish(); }, Qt::QueuedConnection);
        }
    };
}

} // namespace fenwright::ui
