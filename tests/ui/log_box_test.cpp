#include "app/operation_log.h"
#include "program_fixture.h"
#include "ui/log_box.h"
#include "ui/qt_text.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace fenwright::ui::testing {
namespace {

// Runs the event loop until the box shows everything the log holds, or a generous while has passed.
bool showsWholeLog(const LogBox& box, const app::OperationLog& log) {
    return waitUntil(
        [&] {
            return box.toPlainText() == toQString(log.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        },
        10000);
}

// Lines from two workers and this thread, close together, reach the box whole and in the log's order, even
// though the box takes them in batches.
TEST(ConcurrentLogBox, ShowsEveryLineInTheLogsOrder) {
    app::OperationLog log;
    log.logLine("before the box");
    LogBox box(log);
    auto worker = [&log](int index) {
        for (int line = 0; line < 300; ++line) {
            log.appendLog("worker " + std::to_string(index) + " line " + std::to_string(line) + "\r\n");
        }
    };
    std::thread first(worker, 1);
    std::thread second(worker, 2);
    for (int line = 0; line < 50; ++line) {
        log.appendLog("ui line " + std::to_string(line) + "\r\n");
        QCoreApplication::processEvents();
    }
    first.join();
    second.join();
    EXPECT_TRUE(showsWholeLog(box, log));
    // a line that comes after a quiet spell shows too
    log.appendLog("last\r\n");
    EXPECT_TRUE(showsWholeLog(box, log));
    EXPECT_TRUE(box.toPlainText().endsWith(QStringLiteral("last\n")));
}

} // namespace
} // namespace fenwright::ui::testing
