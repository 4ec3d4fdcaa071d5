/*
 * Counts a job's finished items under a mutex and estimates the time left from this run's pace.
 * ProgressObserver starts the count on a resume or on a job's first item, shows each new set of
 * figures under its own lock, and forwards every call to the next observer only after releasing
 * that lock. progressLineUtf8 renders one set of figures as a text line.
 */
#include "collect/job_progress.h"

#include <algorithm>

namespace fenwright::collect {

JobProgress::JobProgress(std::function<Clock::time_point()> now) : m_now(std::move(now)) {}

void JobProgress::start(int total, int alreadyDone) {
    std::lock_guard lock(m_mutex);
    m_figures = ProgressFigures{};
    m_figures.total = std::max(total, 0);
    // A negative count becomes 0 and one above the total becomes the total, so done never starts
    // past total.
    m_doneBefore = std::clamp(alreadyDone, 0, m_figures.total);
    m_figures.done = m_figures.succeeded = m_doneBefore;
    m_started = m_now();
}

ProgressFigures JobProgress::itemDone(bool succeeded) {
    std::lock_guard lock(m_mutex);
    ++m_figures.done;
    ++(succeeded ? m_figures.succeeded : m_figures.failed);
    // a late report after a restart must not push the count past the total
    m_figures.total = std::max(m_figures.total, m_figures.done);
    return figuresLocked();
}

ProgressFigures JobProgress::figures() const {
    std::lock_guard lock(m_mutex);
    return figuresLocked();
}

ProgressFigures JobProgress::figuresLocked() const {
    ProgressFigures figures = m_figures;
    // the pace comes from this run's items: those of an earlier run took no time here
    if (const int doneHere = figures.done - m_doneBefore; doneHere > 0) {
        // Example: 100 done before, 112 now, total 300, 24 s since start: 24 / 12 = 2 s per item,
        // times 188 left = 376 s. The added 0.5 rounds to the nearest second.
        const auto elapsed = std::chrono::duration<double>(m_now() - m_started).count();
        const double left = elapsed / doneHere * (figures.total - figures.done);
        figures.timeLeft = std::chrono::seconds(static_cast<long long>(left + 0.5));
    }
    return figures;
}

void ProgressObserver::onResumed(int alreadyCollected, int total) {
    {
        std::lock_guard lock(m_mutex);
        m_started = true;
        m_progress.start(total, alreadyCollected);
        show(m_progress.figures());
    }
    // Forwarded outside the lock so the next observer never runs while this observer's mutex is
    // held.
    m_next.onResumed(alreadyCollected, total);
}

void ProgressObserver::onItemStarted(int workerIndex, int itemNumber, int total) {
    {
        std::lock_guard lock(m_mutex);
        // A resumed job was already started in onResumed; otherwise the first item of a job starts
        // the count with nothing done before.
        if (!m_started) {
            m_started = true;
            m_progress.start(total);
            show(m_progress.figures());
        }
    }
    m_next.onItemStarted(workerIndex, itemNumber, total);
}

void ProgressObserver::onItemDone(int workerIndex, int itemNumber, bool succeeded) {
    {
        std::lock_guard lock(m_mutex);
        show(m_progress.itemDone(succeeded));
    }
    m_next.onItemDone(workerIndex, itemNumber, succeeded);
}

void ProgressObserver::onJobFinished(const JobSummary& summary) {
    {
        std::lock_guard lock(m_mutex);
        // Cleared so that the next job's resume or first item starts a fresh count.
        m_started = false;
        finish();
    }
    m_next.onJobFinished(summary);
}

std::string progressLineUtf8(const ProgressFigures& figures) {
    std::string line = std::to_string(figures.done) + "/" + std::to_string(figures.total);
    // The u8 literals are cast to char so they append to a std::string as their UTF-8 bytes.
    line += reinterpret_cast<const char*>(u8"  成功 ") + std::to_string(figures.succeeded);
    line += reinterpret_cast<const char*>(u8"  失败 ") + std::to_string(figures.failed);
    if (figures.timeLeft) {
        const long long seconds = figures.timeLeft->count();
        // Seconds are padded to two digits, so 125 s shows as 2:05.
        const std::string secondsText = std::to_string(seconds % 60);
        line += reinterpret_cast<const char*>(u8"  剩余 ") + std::to_string(seconds / 60) + ":" +
                (secondsText.size() < 2 ? "0" : "") + secondsText;
    }
    return line;
}

} // namespace fenwright::collect
