/*
 * Runs xdg-open on a path without a shell and reports through a callback how it ended. It maps an
 * exit of 3 to "no handler", other non-zero or crashed exits to failure, and a start failure to
 * "no opener". openOrExplain asks the context to open the target and turns every outcome except
 * Opened into a "提示" message that names the target and its path.
 */
#include "ui/desktop_opening.h"

#include "ui/app_context.h"
#include "ui/qt_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

namespace fenwright::ui {

namespace {
// The exit code xdg-open gives when it finds no program for the target.
constexpr int kNoProgramFound = 3;

QString pathText(const std::filesystem::path& target) {
    // Converts the path's bytes to a QString with the local file-name encoding.
    return QFile::decodeName(QByteArray::fromStdString(target.string()));
}

QString failureText(OpenOutcome outcome, int exitCode) {
    switch (outcome) {
    case OpenOutcome::NoOpener:
        return u8q(u8"没有找到桌面的打开程序 xdg-open（请安装 xdg-utils）。");
    case OpenOutcome::NoHandler:
        return u8q(u8"系统中没有能打开它的程序。");
    case OpenOutcome::Failed:
        return u8q(u8"打开程序 xdg-open 出错（退出码 ") + QString::number(exitCode) + u8q(u8"）。");
    case OpenOutcome::Opened:
        break;
    }
    return {};
}
} // namespace

void startDesktopOpener(const std::filesystem::path& target, OpenDone done) {
    // owned by the application, not by a window: the answer may come after the window that asked has closed
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({pathText(target)});
    // the program it starts may write for as long as it runs: nothing of that is kept
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // When the process fails to start, no finished signal follows, so this handler must report the
    // outcome and delete the process itself. Other errors, such as a crash, are reported by the
    // finished handler.
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, done](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            done(OpenOutcome::NoOpener, -1);
            opener->deleteLater();
        }
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, done](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit) {
            done(OpenOutcome::Failed, exitCode);
        } else if (exitCode == 0) {
            done(OpenOutcome::Opened, 0);
        } else {
            // For example, exit code 3 gives NoHandler, and exit code 4 gives Failed with 4 shown
            // in the message.
            done(exitCode == kNoProgramFound ? OpenOutcome::NoHandler : OpenOutcome::Failed, exitCode);
        }
        opener->deleteLater();
    });
    opener->start();
}

void openOrExplain(AppContext& context, const std::filesystem::path& target, const QString& what) {
    // The callback runs later, so target and what are copied into it; context is held by reference
    // and has to outlive the opener.
    context.openWithDesktop(target, [&context, target, what](OpenOutcome outcome, int exitCode) {
        if (outcome == OpenOutcome::Opened) {
            return;
        }
        context.showMessage(u8q(u8"无法打开") + what + u8q(u8"：") + failureText(outcome, exitCode) + u8q(u8"\n") +
                                pathText(target),
                            u8q(u8"提示"));
    });
}

} // namespace fenwright::ui
