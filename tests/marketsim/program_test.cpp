/*
 * Tests the child-process runner and the fixture that writes the program's settings to point at a
 * simulator. When MARKETSIM_PATH is defined, it also tests the built simulator's command line.
 * runProcess takes a program, arguments and ProcessOptions, and returns the exit code or signal,
 * both output streams and a timeout flag. The fixture tests read the settings back both as text
 * and through the app's own loaders. Both readings must match the server's port, CA file and
 * resolve entries.
 */
#include "app/hosts.h"
#include "app/net_settings.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "support/http_probe.h"
#include "support/process_runner.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"

#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace fenwright::testsupport;
using namespace std::chrono_literals;

TEST(ProcessRunner, CollectsOutputsExitStatusAndInput) {
    // One script reads the supplied line, writes to both streams and exits 3, covering input, both
    // captures and the exit code.
    const auto result = runProcess("/bin/sh", {"-c", "read line; echo \"out:$line\"; echo err >&2; exit 3"},
                                   ProcessOptions().withInput("hello\n"));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.out, "out:hello\n");
    EXPECT_EQ(result.err, "err\n");
    EXPECT_FALSE(result.timedOut);
}

TEST(ProcessRunner, KillsAProgramThatRunsPastItsLimit) {
    // Closing both streams means output ends long before the process does, so only the 300 ms
    // limit can stop it, reported as SIGKILL.
    const auto result = runProcess("/bin/sh", {"-c", "exec 1>&- 2>&-; sleep 30"}, ProcessOptions().withTimeout(300ms));
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.signal, SIGKILL);
}

TEST(ProcessRunner, PassesEnvironmentAndWorkingDirectory) {
    TempDir folder;
    const auto result = runProcess("/bin/sh", {"-c", "echo \"$FENWRIGHT_PROBE\"; pwd"},
                                   ProcessOptions().inDirectory(folder.path()).withVariable("FENWRIGHT_PROBE", "x y"));
    // pwd prints the resolved path, hence the canonical form. The space in the value shows it
    // arrives as one word.
    EXPECT_EQ(result.out, "x y\n" + std::filesystem::canonical(folder.path()).string() + "\n");
}

TEST(SimFixture, SettingsPointEveryRoleAtTheSimulator) {
    // Existing text is given, and the written file must start with it unchanged, then [HOSTS].
    SimFixture sim({}, "[SAVE]\r\ntype=5\r\n");
    const std::string ini = TempDir::readFile(sim.optionsFile());
    EXPECT_EQ(ini.rfind("[SAVE]\r\ntype=5\r\n[HOSTS]\r\n", 0), 0u) << ini;
    EXPECT_NE(ini.find("\r\nitem=http://item.sim.test:" + std::to_string(sim.server().port()) + "\r\n"),
              std::string::npos);
    EXPECT_NE(ini.find("\r\nvendor=" + sim.roleUrl("vendor") + "\r\n"), std::string::npos);
    // [NET] names the CA file and the resolve text a client needs to reach the simulated hosts
    // over HTTPS.
    EXPECT_NE(ini.find("[NET]\r\ncaFile=" + sim.server().caFile().string() + "\r\nresolve=" + sim.resolveText()),
              std::string::npos);
    EXPECT_NE(TempDir::readFile(sim.server().caFile()).find("BEGIN CERTIFICATE"), std::string::npos);
    const auto result = probe(sim.roleUrl("vendor", true) + "/move/pinpaici.php",
                              ProbeOptions().withCa(sim.server().caFile()).withResolve(sim.server().resolveEntries()));
    EXPECT_EQ(result.status, 200);
}

TEST(SimFixture, ProgramReadsTheSimulatorFromItsSettings) {
    SimFixture sim;
    const std::string ini = TempDir::readFile(sim.optionsFile());
    // With no existing text, the file starts with the app's fresh settings.
    EXPECT_EQ(ini.rfind(fenwright::app::freshSettingsText(), 0), 0u);
    const fenwright::app::ProfileFile file(sim.optionsFile());
    const auto hosts = fenwright::app::loadHosts(file);
    EXPECT_EQ(hosts.item, sim.roleUrl("item"));
    EXPECT_EQ(hosts.mallItem, sim.roleUrl("mallItem"));
    EXPECT_EQ(hosts.imageCdn, sim.roleUrl("imageCdn"));
    EXPECT_EQ(hosts.vendor, sim.roleUrl("vendor"));
    const auto net = fenwright::app::loadNetSettings(file);
    EXPECT_EQ(net.caFile, sim.server().caFile().string());
    EXPECT_EQ(net.resolve, sim.server().resolveEntries());
}

#ifdef MARKETSIM_PATH
TEST(MarketsimProgram, RefusesBadOptions) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--bind", "0.0.0.0"},
                                                      {"--port", "http"},
                                                      {"--port", "70000"},
                                                      {"--colour"},
                                                      {"--fault", "item"},
                                                      {"--fault", "nowhere:reset"},
                                                      {"--fault", "item:melt"}}) {
        SCOPED_TRACE(arguments[0] + " " + arguments.back());
        const auto result = runProcess(MARKETSIM_PATH, arguments, ProcessOptions().withTimeout(20s));
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("usage: marketsim"), std::string::npos);
    }
}

// The block knob's options take whole numbers, each named in the refusal of a bad one.
TEST(MarketsimProgram, BlockOptionsTakeNumbers) {
    for (const char* option : {"--block-after", "--block-window-ms", "--block-for-ms", "--block-times"}) {
        const auto result = runProcess(MARKETSIM_PATH, {option, "soon"}, ProcessOptions().withTimeout(20s));
        EXPECT_EQ(result.exitCode, 2) << option;
        EXPECT_NE(result.err.find(std::string(option) + " needs a number, not 'soon'"), std::string::npos)
            << result.err;
    }
}

TEST(ConcurrentMarketsimProgram, ServesUntilTerminatedAndLeavesItsFiles) {
    TempDir state;
    std::promise<int> started;
    auto run = std::async(std::launch::async, [&] {
        return runProcess(MARKETSIM_PATH, {"--state-dir", state.path().string(), "--seed", "9"},
                          ProcessOptions().withTimeout(60s).whenStarted([&](int pid) { started.set_value(pid); }));
    });
    const int pid = started.get_future().get();
    // Waits for resolve.txt to be written, or stops early if the process has ended. The loop body
    // is empty because wait_for supplies the 10 ms pause.
    while (TempDir::readFile(state / "resolve.txt").empty() && run.wait_for(10ms) != std::future_status::ready) {
    }
    const std::string port = TempDir::readFile(state / "port");
    ASSERT_FALSE(port.empty());
    std::vector<std::string> resolve;
    std::string entries = TempDir::readFile(state / "resolve.txt");
    // Drops the file's final character, the line ending, before splitting on commas: "a,b\n" gives
    // a and b.
    entries.pop_back();
    // The last piece is taken when find returns npos, since substr then runs to the end.
    for (std::size_t start = 0, comma = 0; comma != std::string::npos; start = comma + 1) {
        comma = entries.find(',', start);
        resolve.push_back(entries.substr(start, comma - start));
    }
    // The port file also ends with one extra character, cut off here. The full text is compared
    // with standard output below.
    const auto answer = probe("https://vendor.sim.test:" + port.substr(0, port.size() - 1) + "/move/pinpaici.php",
                              ProbeOptions().withCa(state / "ca.pem").withResolve(resolve));
    EXPECT_EQ(answer.status, 200);
    ::kill(pid, SIGTERM);
    const auto result = run.get();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "marketsim listening on 127.0.0.1:" + port);
}
#endif

} // namespace
