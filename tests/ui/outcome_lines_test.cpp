/*
 * Drives the started program against a market simulator, and then with an emptied PATH, to check
 * the messages it gives when a shop page cannot be fetched or no desktop opener can be found.
 * CauseLines reads the simulator's network settings before the program starts and puts them back
 * in TearDown once intake has finished, because each case replaces the global network config.
 * addShop clicks the add button in shop mode and splits the newly appended log into lines.
 * MissingOpener empties PATH after startup and restores it afterwards, and the fixture's message
 * hook records what the program reports.
 */
#include "app/net_settings.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "itemlist/collect_mode.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "text/encoding.h"
#include "ui/collect_tab.h"
#include "ui/completion_window.h"
#include "ui/desktop_opening.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "web/net_config.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fenwright::ui::testing {
namespace {

// Log lines and expected lines are compared as GBK bytes, so UTF-8 literals are converted first.
std::string gbk(const char8_t* utf8) {
    return text::utf8ToGbk(reinterpret_cast<const char*>(utf8));
}

// A loopback port nothing listens on: bound once to learn a free number, then closed.
int closedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays 0, so bind lets the kernel pick a free port, which getsockname then reads
    // back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // Once the socket is closed, connecting to this loopback port is refused, which the refused
    // case relies on.
    return ntohs(address.sin_port);
}

class CauseLines : public ProgramFixture {
protected:
    void SetUp() override {
        // Read before startProgram so that TearDown can restore the CA file and resolve entries
        // after a case has replaced them.
        net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
        startProgram(sim.dataDir());
    }
    void TearDown() override {
        // Intake is waited for first, so no fetch still in progress sees the config being reset.
        context->intake.wait();
        web::setNetConfig({net.caFile, net.resolve});
    }
    // Runs "添加到列表" in shop mode on the address and returns the log lines it wrote, time stamps left out.
    std::vector<std::string> addShop(const std::string& address) {
        window->switchMode(itemlist::CollectMode::Shop);
        context->addressBox.setText(address);
        // Marks where the log ended, so only the lines this click appends are split below.
        const std::size_t before = context->log.text().size();
        window->collectTab()->addButton()->click();
        // The crawl runs on the intake, and up to a minute is allowed before the log is read.
        EXPECT_TRUE(waitUntil([&] { return !context->intake.running(); }, 60000));
        std::vector<std::string> lines;
        const std::string added = context->log.text().substr(before);
        for (std::size_t start = 0; start < added.size();) {
            const std::size_t end = added.find("\r\n", start);
            const std::string line = added.substr(start, end - start);
            // Only the part from the first double space is kept. This drops the stamp but keeps
            // the message's two leading spaces: "stamp  message" becomes "  message". A line
            // without a double space is kept whole.
            const std::size_t message = line.find("  ");
            lines.push_back(message == std::string::npos ? line : line.substr(message));
            // end + 2 steps over the CRLF. A final piece without one runs to npos and ends the
            // loop, and a trailing CRLF leaves start equal to size, so no empty line is added.
            start = end == std::string::npos ? added.size() : end + 2;
        }
        return lines;
    }

    testsupport::SimFixture sim{{}, app::freshSettingsText()};
    app::NetSettings net;
};

TEST_F(CauseLines, AShopPageThatCannotBeFetchedIsToldWithItsCauseAndHostBeforeTheShopMessage) {
    const std::string port = std::to_string(sim.server().port());
    // The refused case resolves the shop host to loopback on this port.
    const std::string closed = std::to_string(closedLoopbackPort());
    const struct {
        const char* name;
        std::string address;
        web::NetConfig config;
        const char8_t* cause;
    } cases[] = {
        // the simulator's certificate chains to a CA the program no longer trusts
        {"certificate",
         "https://shop1.sim.test:" + port + "/",
         {"", net.resolve},
         u8"  网页未能取到：安全连接失败（证书不受信任或握手出错）：shop1.sim.test"},
        {"refused",
         "http://shop1.sim.test:" + closed + "/",
         {net.caFile, {"shop1.sim.test:" + closed + ":127.0.0.1"}},
         u8"  网页未能取到：连接被拒绝：shop1.sim.test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        web::setNetConfig(c.config);
        const std::vector<std::string> lines = addShop(c.address);
        // Each cause must be the second-to-last line, followed by the shop message, and must
        // appear exactly once among the lines this click wrote.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], gbk(c.cause));
        EXPECT_EQ(lines.back(), gbk(u8"  店铺地址不正确，未识别到宝贝！"));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), gbk(c.cause)), 1);
    }
}

// Without an opener on the PATH (a minimal system without xdg-utils), the commands that open something say so.
class MissingOpener : public ProgramFixture {
protected:
    void SetUp() override {
        // The program starts before PATH is emptied, so startup itself still sees the real PATH.
        startProgram(data.path());
        const char* path = std::getenv("PATH");
        // An unset PATH comes back as an empty string in TearDown.
        m_path = path == nullptr ? "" : path;
        ::setenv("PATH", emptyBin.path().c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", m_path.c_str(), 1); }

    testsupport::TempDir data{"fenwright-ui"};
    testsupport::TempDir emptyBin{"fenwright-nobin"};
    std::string m_path;
};

TEST_F(MissingOpener, OpeningAFolderOrAnItemSaysThatNoOpenerExists) {
    collect::JobSummary summary;
    summary.total = 1;
    summary.succeeded = 1;
    // The expected message is checked for this folder path.
    summary.packageFolder = data.path().string() + "/";
    CompletionWindow done(*context, summary, window.get());
    done.openFolderButton()->click();
    // the opener reports once it has tried
    ASSERT_TRUE(waitUntil([&] { return !messages.empty(); }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, u8q(u8"提示"));
    EXPECT_TRUE(messages[0].text.startsWith(u8q(u8"无法打开数据包所在的文件夹：没有找到桌面的打开程序 xdg-open")))
        << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains(QString::fromStdString(data.path().string())))
        << messages[0].text.toStdString();

    context->items.appendRow({"item", "1.00", "http://item.sim.test/item.htm?id=1", "1"});
    context->items.setSelected(0, true);
    // Actions are matched by their visible text. If none matches, nothing is triggered and the
    // wait below times out.
    for (QAction* action : window->collectTab()->listMenu()->actions()) {
        if (action->text() == u8q(u8"用IE打开宝贝链接")) {
            action->trigger();
        }
    }
    // Exactly one new message must follow, and it must name the selected row's link.
    ASSERT_TRUE(waitUntil([&] { return messages.size() >= 2; }));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].text.startsWith(u8q(u8"无法打开宝贝链接：没有找到桌面的打开程序 xdg-open")));
    EXPECT_TRUE(messages[1].text.contains(QStringLiteral("http://item.sim.test/item.htm?id=1")));
}

} // namespace
} // namespace fenwright::ui::testing
