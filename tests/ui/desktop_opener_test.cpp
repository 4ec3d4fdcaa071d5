#include "collect/job_observer.h"
#include "program_fixture.h"
#include "support/temp_dir.h"
#include "ui/collect_tab.h"
#include "ui/completion_window.h"
#include "ui/qt_text.h"

#include <QAction>
#include <QByteArray>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

// The openers hand their target to xdg-open and tell the seller, naming the path, when it could not be started,
// found no program for the target or failed. A PATH of the test's own holds an xdg-open that exits as told.
namespace fenwright::ui::testing {
namespace {

class DesktopOpeners : public ProgramFixture {
protected:
    void SetUp() override {
        // PATH is kept before startProgram, because useOpener later replaces it with the bin
        // folder alone.
        m_path = qgetenv("PATH");
        startProgram(data.path());
    }
    void TearDown() override { qputenv("PATH", m_path); }

    // An xdg-open that notes its argument and exits with `status`; none at all for nullopt.
    void useOpener(std::optional<int> status) {
        const std::filesystem::path opener = bin.path() / "xdg-open";
        // The script and argument file from the previous case are removed. A nullopt case then
        // finds no xdg-open, and a stale argument cannot pass the later check.
        std::filesystem::remove(opener);
        std::filesystem::remove(argumentFile());
        if (status) {
            // printf '%s' writes the argument without a trailing newline, so openedArgument can be
            // compared byte for byte with the target's string.
            std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << argumentFile().string() << "'\nexit "
                                  << *status << "\n";
            // owner_all makes the script executable for its owner, which the shell needs in order
            // to run it through PATH.
            std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        }
        // PATH holds only the bin folder, so the script is the only xdg-open that can be found,
        // and nothing is found when no script was written.
        qputenv("PATH", QByteArray::fromStdString(bin.path().string()));
    }
    std::filesystem::path argumentFile() const { return bin.path() / "argument"; }
    std::string openedArgument() const {
        std::ifstream in(argumentFile());
        // The whole argument file is read as one string. If the file is missing, the stream fails
        // and the result is empty.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every opener started has ended and told its outcome.
    static bool openersEnded() { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); }

    testsupport::TempDir data{"fenwright-ui"};
    testsupport::TempDir bin{"fenwright-bin"};

private:
    QByteArray m_path;
};

TEST_F(DesktopOpeners, AFailedOpenerIsToldWithThePath) {
    // The target later compared is this path's string, trailing slash included, so the argument
    // handed to xdg-open must keep that slash.
    const std::filesystem::path packageFolder = data.path() / "packages/";
    std::filesystem::create_directories(packageFolder);
    context->items.appendRow({"name", "9.90", "https://item.sim.test/item.htm?id=1", "1"});
    collect::JobSummary summary;
    summary.packageWritten = true;
    summary.packageFolder = packageFolder.string();
    // The window is created on the heap with the main window as parent; the lambdas keep only its
    // pointer, and it is deleted at the end of the test.
    auto* done = new CompletionWindow(*context, summary, window.get());
    // The lambda gives null when no menu action has that caption. The cast gives both returns one
    // type.
    const auto menuAction = [this](const char8_t* caption) {
        for (QAction* action : window->collectTab()->listMenu()->actions()) {
            if (action->text() == u8q(caption)) {
                return action;
            }
        }
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(menuAction(u8"用EXCEL打开宝贝列表"), nullptr);

    const struct {
        const char* name;
        std::function<void()> open;
        QString what;
        std::filesystem::path target;
    } openers[] = {
        {"打开生成数据包的文件夹", [done] { done->openFolderButton()->click(); }, u8q(u8"数据包所在的文件夹"),
         packageFolder},
        {"用EXCEL打开宝贝列表", [&] { menuAction(u8"用EXCEL打开宝贝列表")->trigger(); }, u8q(u8"宝贝列表表格"),
         data.path() / "temp.xlsx"},
    };
    const struct {
        const char* name;
        std::optional<int> status;
        const char8_t* reason; // none: opened, nothing said
    } outcomes[] = {
        {"opened", 0, nullptr},
        {"no program for it", 3, u8"系统中没有能打开它的程序。"},
        {"the action failed", 4, u8"打开程序 xdg-open 出错（退出码 4）。"},
        {"no xdg-open", std::nullopt, u8"没有找到桌面的打开程序 xdg-open（请安装 xdg-utils）。"},
    };
    for (const auto& opener : openers) {
        for (const auto& outcome : outcomes) {
            SCOPED_TRACE(std::string(opener.name) + ", " + outcome.name);
            // The script is rewritten and messages are cleared before each pair, so each pair is
            // judged on its own run.
            useOpener(outcome.status);
            messages.clear();
            opener.open();
            // The opener reports its outcome after the process ends, so the argument file and
            // messages are read only once every QProcess is gone.
            ASSERT_TRUE(waitUntil(openersEnded));
            const QString path = QString::fromStdString(opener.target.string());
            if (outcome.status) {
                EXPECT_EQ(openedArgument(), opener.target.string());
            }
            if (outcome.reason == nullptr) {
                EXPECT_TRUE(messages.empty());
                continue;
            }
            EXPECT_EQ(messages, (std::vector<ShownMessage>{{u8q(u8"无法打开") + opener.what + u8q(u8"：") +
                                                                u8q(outcome.reason) + QStringLiteral("\n") + path,
                                                            u8q(u8"提示")}}));
        }
    }
    delete done;
}

} // namespace
} // namespace fenwright::ui::testing
