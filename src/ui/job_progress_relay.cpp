#include "ui/job_progress_relay.h"

#include "ui/progress_strip.h"

namespace fenwright::ui {

JobProgressRelay::JobProgressRelay(collect::JobObserver& next, ProgressStrip* strip) : m_next(next), m_strip(strip) {}

void JobProgressRelay::onResumed(int alreadyCollected, int total) {
    {
        std::lock_guard lock(m_mutex);
        m_started = true;
        m_progress.start(total, alreadyCollected);
        post(m_progress.figures());
    }
    m_next.onResumed(alreadyCollected, total);
}

void JobProgressRelay::onItemStarted(int workerIndex, int itemNumber, int total) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_started) {
            m_started = true;
            m_progress.start(total);
            post(m_progress.figures());
        }
    }
    m_next.onItemStarted(workerIndex, itemNumber, total);
}

void JobProgressRelay::onItemDone(int workerIndex, int itemNumber, bool succeeded) {
    {
        std::lock_guard lock(m_mutex);
        post(m_progress.itemDone(succeeded));
    }
    m_next.onItemDone(workerIndex, itemNumber, succeeded);
}

void JobProgressRelay::onJobFinished(const collect::JobSummary& summary) {
    {
        std::lock_guard lock(m_mutex);
        // the next job counts from its own start
        m_started = false;
        if (m_strip) {
            QMetaObject::invokeMethod(
                m_strip.data(), [strip = m_strip] { strip->finish(); }, Qt::QueuedConnection);
        }
    }
    m_next.onJobFinished(summary);
}

void JobProgressRelay::post(const collect::ProgressFigures& figures) {
    if (m_strip) {
        QMetaObject::invokeMethod(
            m_strip.data(), [strip = m_strip, figures] { strip->showItems(figures); }, Qt::QueuedConnection);
    }
}

} // namespace fenwright::ui
