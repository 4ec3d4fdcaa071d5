#pragma once

#include "marketsim/picture_space.h"
#include "media/picture_space_client.h"
#include "support/sim_fixture.h"
#include "web/cookie_jar.h"
#include "web/net_config.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A simulator reached through real host names, a cookie jar holding the seller's login as a cookie file brings it
// (secure, for the whole site), a session for folder 1002 and a client over the simulator's hosts.
class PictureSpaceSim : public ::testing::Test {
protected:
    void SetUp() override {
        fenwright::web::setNetConfig({sim.server().caFile().string(), sim.server().resolveEntries()});
        logIn(true);
    }
    void TearDown() override {
        fenwright::web::CookieJar::instance().clear();
        fenwright::web::setNetConfig({});
    }

    // The jar holds lgc=a, and with `loggedIn` the session cookie too.
    static void logIn(bool loggedIn) {
        auto& jar = fenwright::web::CookieJar::instance();
        jar.clear();
        jar.add("lgc", "a", ".sim.test", "/", false, true);
        if (loggedIn) {
            jar.add("cookie2", "simsession7", ".sim.test", "/", true, true);
        }
    }
    fenwright::media::PictureSpaceHosts hosts() const {
        return {sim.roleUrl("pictureSpace"), sim.roleUrl("publish"), sim.roleUrl("imageCdn")};
    }
    marketsim::PictureSpace& space() { return sim.server().pictureSpace(); }
    // The requests whose path (without query) is path, in arrival order.
    std::vector<marketsim::RecordedRequest> requestsTo(const std::string& path) {
        std::vector<marketsim::RecordedRequest> found;
        for (auto& request : sim.server().requests()) {
            if (request.target.substr(0, request.target.find('?')) == path) {
                found.push_back(std::move(request));
            }
        }
        return found;
    }
    static std::string header(const marketsim::RecordedRequest& request, const std::string& name) {
        for (const std::string& line : request.headerLines) {
            if (line.rfind(name + ": ", 0) == 0) {
                return line.substr(name.size() + 2);
            }
        }
        return "<none>";
    }

    fenwright::testsupport::SimFixture sim;
    fenwright::model::PictureSpaceSession session{"lgc=a; cookie2=simsession7", "1002", false, false};
};
