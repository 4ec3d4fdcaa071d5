/*
 * Runs WebPageSource against the simulator server of SimFixture and against a port that refuses
 * connections. It checks where a failed fetch's log line falls relative to what the caller logs
 * meanwhile. The fixture points the network config at the simulator's CA file and name entries for
 * the length of the test, then resets it to the default.
 */
#include "app/operation_log.h"
#include "app/recording_log_sink.h"
#include "itemlist/page_source.h"
#include "support/refusing_port.h"
#include "support/sim_fixture.h"
#include "web/net_config.h"

#include <gtest/gtest.h>

// The real page source tells a page it could not fetch after what its caller logged meanwhile, however quickly
// the failure comes.
namespace fenwright::itemlist {
namespace {

class WebPageSourceLog : public ::testing::Test {
protected:
    WebPageSourceLog() {
        web::setNetConfig(web::NetConfig{sim.server().caFile().string(), sim.server().resolveEntries()});
        log.addSink(&sink);
    }
    ~WebPageSourceLog() override {
        log.removeSink(&sink);
        web::setNetConfig({});
    }
    // The texts logged, each without its time stamp.
    std::vector<std::string> logged() const {
        std::vector<std::string> lines;
        for (const std::string& text : sink.texts()) {
            const std::size_t start = text.find("  ");
            // Every line logged here starts with a double blank after its time stamp. The last two
            // bytes dropped are the "\r\n".
            lines.push_back(text.substr(start, text.size() - 2 - start));
        }
        return lines;
    }

    testsupport::SimFixture sim;
    app::OperationLog log;
    app::RecordingLogSink sink;
};

TEST_F(WebPageSourceLog, WhatTheCallerLogsMeanwhileComesBeforeTheFetchsFailure) {
    struct Case {
        const char* name;
        std::string address;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"an error answer", sim.roleUrl("item") + "/missing.htm", "  网页未能取到：服务器返回错误404：item.sim.test"},
        {"a refused connection", "http://127.0.0.1:" + std::to_string(testsupport::refusingPort()) + "/",
         "  网页未能取到：连接被拒绝：127.0.0.1"},
    };
    for (const Case& failing : cases) {
        SCOPED_TRACE(failing.name);
        WebPageSource pages(&log);
        // The log carries over between cases, so only lines after this count belong to the current
        // case.
        const std::size_t before = logged().size();
        // The callback logs while the fetch is pending, and both failures, the 404 answer and the
        // refused connection, must come after its line.
        pages.fetchPageOverlapping(failing.address, [this] { log.logLine("  meanwhile"); });
        const std::vector<std::string> lines = logged();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
                  (std::vector<std::string>{"  meanwhile", failing.failure}));
    }
}

} // namespace
} // namespace fenwright::itemlist
