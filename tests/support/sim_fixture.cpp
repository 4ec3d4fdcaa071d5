/*
 * Starts a marketplace simulator whose state folder defaults to a temporary folder of its own. It
 * then writes a settings file in a second temporary folder pointing each role at that server.
 * Members are built in declaration order, so both folders exist before the server is constructed.
 * The destructor stops the server before the members are destroyed, after which the folders are
 * removed.
 */
#include "support/sim_fixture.h"

#include "app/settings_io.h"
#include "marketsim/roles.h"

namespace fenwright::testsupport {
namespace {

// A stateDir the caller set explicitly is kept; only an empty one is filled in.
marketsim::ServerOptions withStateDir(marketsim::ServerOptions options, const std::filesystem::path& folder) {
    if (options.stateDir.empty()) {
        options.stateDir = folder;
    }
    return options;
}

} // namespace

SimFixture::SimFixture(marketsim::ServerOptions options) : SimFixture(std::move(options), app::freshSettingsText()) {}

SimFixture::SimFixture(marketsim::ServerOptions options, const std::string& freshSettings)
    : m_server(withStateDir(std::move(options), m_stateDir.path())) {
    m_server.start();
    writeSettings(freshSettings);
}

SimFixture::~SimFixture() {
    m_server.stop();
}

std::filesystem::path SimFixture::optionsFile() const {
    return app::settingsFilePath(m_dataDir.path());
}

std::string SimFixture::roleUrl(const std::string& role, bool https) const {
    return m_server.baseUrl(marketsim::hostOfRole(role), https);
}

std::string SimFixture::resolveText() const {
    std::string text;
    for (const auto& entry : m_server.resolveEntries()) {
        // A comma goes only between entries: {"a","b"} gives "a,b", and no entries give "".
        text += (text.empty() ? "" : ",") + entry;
    }
    return text;
}

std::string SimFixture::settingsSections() const {
    std::string text = "[HOSTS]\r\n";
    for (const auto& [role, host] : marketsim::roleHosts()) {
        // Writes one line per role, role=URL of its host, through the http form of baseUrl.
        text += role + "=" + m_server.baseUrl(host) + "\r\n";
    }
    text += "[NET]\r\ncaFile=" + m_server.caFile().string() + "\r\nresolve=" + resolveText() + "\r\n";
    return text;
}

void SimFixture::writeSettings(const std::string& freshSettings) {
    // writeFile joins its argument under the data folder, so the absolute settings path is made
    // relative to it first.
    m_dataDir.writeFile(std::filesystem::relative(optionsFile(), dataDir()).string(),
                        freshSettings + settingsSections());
}

ProcessResult SimFixture::run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                              const ProcessOptions& options) const {
    return runProcess(program, arguments, options);
}

} // namespace fenwright::testsupport
