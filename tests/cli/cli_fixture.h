#pragma once

#include "itemlist/item_row.h"
#include "marketsim/catalogue.h"
#include "support/sim_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fenwright::cli::testing {

// The real fenwright-cli against marketsim: a data folder whose settings point every role at the simulator.
class CliEndToEnd : public ::testing::Test {
protected:
    CliEndToEnd();

    // Runs fenwright-cli with --data-dir and the arguments; standard input is a closed pipe, not a terminal.
    testsupport::ProcessResult cli(std::vector<std::string> arguments);
    // The log messages of an output (UTF-8), each without its time stamp: the text from its first two blanks.
    static std::vector<std::string> messages(const std::string& out);
    // The rows of the default list file.
    std::vector<itemlist::ItemRow> listRows() const;
    std::filesystem::path listFile() const { return sim.dataDir() / "list.txt"; }
    void writeList(const std::vector<itemlist::ItemRow>& rows) const;
    // The targets of the requests that reached a host, in arrival order.
    std::vector<std::string> targetsOn(const std::string& host);

    const marketsim::Catalogue& catalogue() { return sim.server().catalogue(); }
    std::string port() { return std::to_string(sim.server().port()); }
    std::string itemAddress(std::uint64_t id) const;

    testsupport::SimFixture sim;
};

// UTF-8 text from a u8 literal (plain literals are GBK in these sources).
std::string utf8(const char8_t* text);

} // namespace fenwright::cli::testing
