/*
 * Each row of the table runs the built program through the shared end-to-end fixture with a help
 * or version argument list. The row passes when the exit status is 0, standard error is empty, the
 * first output line matches exactly, and one further fragment appears somewhere in standard
 * output. After the whole table, no simulator request and no list file may exist, so any row that
 * started real work fails the test.
 */
#include "cli_fixture.h"

// What the program says about itself: the version, and a usage text on standard output for the program and for
// each command, with exit status 0 and nothing run.
namespace fenwright::cli::testing {
namespace {

class CliUsage : public CliEndToEnd {};

// Cuts at the first newline; with none, find gives npos and substr keeps the whole text, so a
// one-line answer such as the version compares whole.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST_F(CliUsage, HelpAndVersionPrintOnStandardOutputAndRunNothing) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string firstLine;
        // May be empty: find of an empty string returns 0, so such a row checks only the first
        // line.
        std::string alsoShown;
    } cases[] = {
        {"version", {"--version"}, "fenwright-cli " FENWRIGHT_VERSION, ""},
        {"version after a command", {"list", "show", "--version"}, "fenwright-cli " FENWRIGHT_VERSION, ""},
        {"program help",
         {"--help"},
         "usage: fenwright-cli [--data-dir DIR] COMMAND ...",
         utf8(u8"[--price 加|减|乘|除 AMOUNT [--round]]")},
        {"short program help", {"-h"}, "usage: fenwright-cli [--data-dir DIR] COMMAND ...", "COMMAND --help"},
        {"collect help",
         {"collect", "--help"},
         "usage: fenwright-cli [--data-dir DIR] collect [--list FILE] [--out CSV [--force]] [--layout 4|5]",
         utf8(u8"adds (加), subtracts (减), multiplies by (乘) or divides by (除) AMOUNT")},
        {"collect help names the journal's choices",
         {"collect", "--help"},
         "usage: fenwright-cli [--data-dir DIR] collect [--list FILE] [--out CSV [--force]] [--layout 4|5]",
         "  --restart               discards that journal and the pictures of its items and starts over\n"
         "  --pace MS  "},
        {"add help",
         {"add", "--help"},
         "usage: fenwright-cli [--data-dir DIR] add --mode single|list|shop [--pages START-END] [--list FILE] "
         "ADDRESS...",
         "--pages START-END"},
        {"list help",
         {"list", "--help"},
         "usage: fenwright-cli [--data-dir DIR] list show|dedupe|min-commission N|export-xlsx OUT [--list FILE]",
         "export-xlsx OUT"},
        {"package help",
         {"package", "--help"},
         "usage: fenwright-cli [--data-dir DIR] package check|show PKG.csv",
         "exit status 1 when it found a problem, 0 when none, 2 when PKG.csv is no package"},
        {"program help names the package command",
         {"--help"},
         "usage: fenwright-cli [--data-dir DIR] COMMAND ...",
         "  package check|show PKG.csv\n"},
        {"help before the command",
         {"-h", "add", "--mode", "shop", "http://x/"},
         "usage: fenwright-cli [--data-dir DIR] add --mode single|list|shop [--pages START-END] [--list FILE] "
         "ADDRESS...",
         ""},
    };
    for (const auto& c : cases) {
        const testsupport::ProcessResult result = cli(c.arguments);
        // Standard error goes into the message, so a failing row shows what the program complained
        // about.
        EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.err;
        EXPECT_EQ(result.err, "") << c.name;
        EXPECT_EQ(firstLine(result.out), c.firstLine) << c.name;
        // The whole output is printed on failure, since the fragment may sit anywhere in it.
        EXPECT_NE(result.out.find(c.alsoShown), std::string::npos) << c.name << ": " << result.out;
    }
    // Checked once, after all rows: the requests recorded over the whole table must be none.
    EXPECT_TRUE(sim.server().requests().empty());
    EXPECT_FALSE(std::filesystem::exists(listFile())) << "help lists nothing";
}

} // namespace
} // namespace fenwright::cli::testing
