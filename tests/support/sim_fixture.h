#pragma once

#include "marketsim/server.h"
#include "support/process_runner.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fenwright::testsupport {

// A running marketplace simulator on an ephemeral loopback port, and a data folder whose options/options.ini
// points every server role at it. Hold one as a member of a test fixture:
//   class CliEndToEnd : public ::testing::Test { protected: SimFixture sim; };
//   auto result = sim.run(FENWRIGHT_CLI_PATH, {"--data", sim.dataDir().string(), ...});
class SimFixture {
public:
    // Starts the server (throws when it cannot) and writes the settings file: the program's fresh settings
    // content followed by the [HOSTS] and [NET] sections for this server.
    explicit SimFixture(marketsim::ServerOptions options = {});
    // The same with other content (CR LF lines) in place of the fresh settings.
    SimFixture(marketsim::ServerOptions options, const std::string& freshSettings);
    ~SimFixture();

    marketsim::Server& server() { return m_server; }
    // The folder holding "options/options.ini".
    const std::filesystem::path& dataDir() const { return m_dataDir.path(); }
    std::filesystem::path optionsFile() const;
    // "http://item.sim.test:PORT" for a role key ("item", "vendor", ...).
    std::string roleUrl(const std::string& role, bool https = false) const;
    // The [HOSTS] and [NET] sections for this server, CR LF lines.
    std::string settingsSections() const;
    // Rewrites options.ini as `freshSettings` followed by settingsSections().
    void writeSettings(const std::string& freshSettings);
    // The resolve entries joined by commas, as the [NET] resolve setting takes them.
    std::string resolveText() const;

    // Runs a program with a time limit and collects its output (see runProcess).
    ProcessResult run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const ProcessOptions& options = {}) const;

private:
    TempDir m_stateDir{"marketsim-state"};
    TempDir m_dataDir{"fenwright-data"};
    marketsim::Server m_server;
};

} // namespace fenwright::testsupport
