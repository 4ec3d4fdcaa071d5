/*
 * Implements the CliEndToEnd helpers. The simulator starts with the fresh settings text, and each
 * run of the cli binary gets --data-dir set to the simulator's folder. The other helpers pick log
 * messages out of standard output, read list rows, and collect the recorded request targets of one
 * host.
 */
#include "cli_fixture.h"

#include "app/settings_io.h"
#include "itemlist/list_file.h"

#include <sstream>

namespace fenwright::cli::testing {

CliEndToEnd::CliEndToEnd() : sim({}, app::freshSettingsText()) {}

testsupport::ProcessResult CliEndToEnd::cli(std::vector<std::string> arguments) {
    // --data-dir is put ahead of the command word, so each run reads the simulator's settings and
    // its default list file.
    arguments.insert(arguments.begin(), {"--data-dir", sim.dataDir().string()});
    return sim.run(FENWRIGHT_CLI_PATH, arguments);
}

std::vector<std::string> CliEndToEnd::messages(const std::string& out) {
    std::vector<std::string> result;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // A message starts at the first double blank, and the line counts only if "年" appears
        // before that point, as in a time stamp; lines such as "宝贝数：2" are dropped.
        const std::size_t start = line.find("  ");
        if (start != std::string::npos && line.find(utf8(u8"年")) < start) {
            result.push_back(line.substr(start));
        }
    }
    return result;
}

std::vector<itemlist::ItemRow> CliEndToEnd::listRows() const {
    // A list file that is missing or cannot be read gives no rows instead of failing the test.
    return itemlist::readListFile(listFile()).value_or(std::vector<itemlist::ItemRow>{});
}

void CliEndToEnd::writeList(const std::vector<itemlist::ItemRow>& rows) const {
    ASSERT_TRUE(itemlist::writeListFile(listFile(), rows));
}

std::vector<std::string> CliEndToEnd::targetsOn(const std::string& host) {
    std::vector<std::string> targets;
    for (const marketsim::RecordedRequest& request : sim.server().requests()) {
        if (request.host == host) {
            // Targets are kept in the order the simulator recorded the requests.
            targets.push_back(request.target);
        }
    }
    return targets;
}

std::string CliEndToEnd::itemAddress(std::uint64_t id) const {
    return sim.roleUrl("item") + "/item.htm?id=" + std::to_string(id);
}

std::string utf8(const char8_t* text) {
    return std::string(reinterpret_cast<const char*>(text));
}

} // namespace fenwright::cli::testing
