#pragma once

#include "support/refusing_port.h"
#include "support/sim_fixture.h"
#include "web/cookie_jar.h"
#include "web/fetch.h"
#include "web/transport_exchange.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using fenwright::testsupport::refusingPort;

// UTF-8 bytes of a u8 literal (plain literals are GBK).
inline std::string utf8(std::u8string_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// A simulator the transports reach through real host names, a cookie jar emptied before each test, and the
// requests the simulator recorded.
class FetchSim : public ::testing::Test {
protected:
    void SetUp() override {
        useSimulatorCa(true);
        fenwright::web::CookieJar::instance().clear();
    }
    void TearDown() override { fenwright::web::setNetConfig({}); }

    void useSimulatorCa(bool trusted) {
        fenwright::web::setNetConfig(
            {trusted ? m_sim.server().caFile().string() : std::string(), m_sim.server().resolveEntries()});
    }
    marketsim::Server& server() { return m_sim.server(); }
    std::string port() const { return std::to_string(const_cast<FetchSim*>(this)->m_sim.server().port()); }
    std::string url(const std::string& host, const std::string& path, bool https = false) {
        return server().baseUrl(host, https) + path;
    }
    void canned(const std::string& host, const std::string& path, marketsim::CannedResponse response) {
        server().setCanned(host, path, std::move(response));
    }
    static marketsim::CannedResponse body(std::string text) {
        marketsim::CannedResponse response;
        response.body = std::move(text);
        return response;
    }
    // The requests that reached path, in arrival order.
    std::vector<marketsim::RecordedRequest> requestsTo(const std::string& path) {
        std::vector<marketsim::RecordedRequest> found;
        for (auto& request : server().requests()) {
            if (request.target.substr(0, request.target.find('?')) == path) {
                found.push_back(std::move(request));
            }
        }
        return found;
    }
    // The value of the first header line called name (exact case), or "<none>".
    static std::string headerValue(const marketsim::RecordedRequest& request, const std::string& name) {
        for (const std::string& line : request.headerLines) {
            if (line.rfind(name + ": ", 0) == 0) {
                return line.substr(name.size() + 2);
            }
        }
        return "<none>";
    }
    // The "name=value" pairs of a Cookie line, sorted: libcurl orders them by path and name length.
    static std::vector<std::string> cookiePairs(const std::string& text) {
        std::vector<std::string> pairs;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = std::min(text.find("; ", start), text.size());
            pairs.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }
    // The header lines without the Host line, which names the test's own port.
    static std::vector<std::string> linesWithoutHost(const marketsim::RecordedRequest& request) {
        std::vector<std::string> lines;
        for (const std::string& line : request.headerLines) {
            if (line.rfind("Host: ", 0) != 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Waits until every exchange thread has cleaned up; false when some still run after the limit.
    static bool exchangesWoundDown(std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (fenwright::web::liveExchangeCount() != 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return fenwright::web::liveExchangeCount() == 0;
    }

    fenwright::testsupport::SimFixture m_sim;
};
