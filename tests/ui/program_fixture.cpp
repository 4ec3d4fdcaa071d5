/*
 * Implements the fixture's start and teardown, plus helpers that run the Qt event loop.
 * startProgram builds the context, routes message boxes into messages, and runs startup with no
 * splash pause, no processor binding and no brand-word download. The destructor drops the window
 * before the context it refers to.
 */
#include "program_fixture.h"

#include "text/encoding.h"
#include "ui/job_controller.h"
#include "ui/startup.h"

#include <QTest>
#include <QTimer>

namespace fenwright::ui::testing {

ProgramFixture::~ProgramFixture() {
    // The window observes the core state: it goes first.
    window.reset();
    context.reset();
}

void ProgramFixture::startProgram(const std::filesystem::path& dataFolder) {
    context = std::make_unique<AppContext>(dataFolder);
    context->showMessage = [this](const QString& text, const QString& caption) { messages.push_back({text, caption}); };
    window = std::make_unique<MainWindow>(*context, skin);
    window->setExitAction([this] { ++exitCalls; });
    StartupOptions options;
    options.splashPauseMilliseconds = 0;
    options.bindProcessor = false;
    options.downloadBrandWords = false;
    runStartup(*context, skin, *window, options);
}

int ProgramFixture::countInLog(const char8_t* utf8) const {
    const std::string text = context->log.text();
    const std::string needle = text::utf8ToGbk(reinterpret_cast<const char*>(utf8));
    int count = 0;
    // Searching again from at + 1 also counts overlapping occurrences.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

void ProgramFixture::endWork() {
    collect::CollectionJob& job = window->jobController()->job();
    if (job.isRunning()) {
        job.stop(false);
    }
    job.wait();
    context->intake.wait();
}

bool waitUntil(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds) {
        QTest::qWait(20);
    }
    // The condition is checked once more after the loop, so a timeout still returns true if it
    // held at the end.
    return condition();
}

void whenModalOpensImpl(std::function<bool(QWidget*)> tryAction) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto attempts = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, attempts, tryAction] {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer polls every 10 ms and stops once tryAction accepts the active modal widget, or
        // after 1000 ticks. It has no parent, so deleteLater frees it.
        if ((modal && tryAction(modal)) || ++*attempts > 1000) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

} // namespace fenwright::ui::testing
