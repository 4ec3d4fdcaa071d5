/*
 * Forwards progress figures and the end of a job to a ProgressStrip. Each call is queued onto the
 * strip's thread with the QPointer checked first. Once the strip is destroyed, nothing more is
 * queued for it.
 */
#include "ui/job_progress_relay.h"

#include "ui/progress_strip.h"

namespace fenwright::ui {

JobProgressRelay::JobProgressRelay(collect::JobObserver& next, ProgressStrip* strip)
    : collect::ProgressObserver(next), m_strip(strip) {}

void JobProgressRelay::show(const collect::ProgressFigures& figures) {
    if (m_strip) {
        QMetaObject::invokeMethod(
            m_strip.data(), [strip = m_strip, figures] { strip->showItems(figures); }, Qt::QueuedConnection);
    }
}

void JobProgressRelay::finish() {
    if (m_strip) {
        QMetaObject::invokeMethod(
            m_strip.data(), [strip = m_strip] { strip->finish(); }, Qt::QueuedConnection);
    }
}

} // namespace fenwright::ui
