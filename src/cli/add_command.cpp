/*
 * Runs the add command. It checks --mode, --pages and the addresses, fills an address box as the
 * window would, and lets an intake runner add items to the saved list. Page-range questions go
 * through the terminal. The list is saved only when its row count changed. A run that ended
 * because no page range was given becomes a usage exit after that save.
 */
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/list_session.h"
#include "cli/terminal_range.h"
#include "itemlist/address_box.h"
#include "itemlist/intake_runner.h"
#include "itemlist/page_source.h"
#include "text/edge_text.h"

#include <unistd.h>

namespace fenwright::cli {

namespace {
// --mode is required, and its value must match exactly, case included.
itemlist::CollectMode modeOf(const CliArgs& args) {
    const std::optional<std::string> mode = args.option("mode");
    if (!mode) {
        throw UsageError{"add needs --mode single|list|shop"};
    }
    if (*mode == "single") {
        return itemlist::CollectMode::Single;
    }
    if (*mode == "list") {
        return itemlist::CollectMode::List;
    }
    if (*mode == "shop") {
        return itemlist::CollectMode::Shop;
    }
    throw UsageError{"unknown mode '" + text::fromTerminal(*mode) + "' (single, list or shop)"};
}

// Without --pages no range is given up front; a value parsePageRange cannot read is a usage error.
std::optional<itemlist::PageRange> pagesOf(const CliArgs& args) {
    const std::optional<std::string> pages = args.option("pages");
    if (!pages) {
        return std::nullopt;
    }
    std::optional<itemlist::PageRange> range = parsePageRange(*pages);
    if (!range) {
        throw UsageError{"--pages takes START-END, e.g. 10-45"};
    }
    return range;
}

// The address box as the user would leave it: one address, or the lines of a single-item paste.
std::string boxText(const CliArgs& args, itemlist::CollectMode mode) {
    if (args.operands.empty()) {
        throw UsageError{"add needs an ADDRESS"};
    }
    if (mode != itemlist::CollectMode::Single && args.operands.size() != 1) {
        throw UsageError{"list and shop modes take one ADDRESS"};
    }
    // The operands are joined with CR LF, so "add --mode single A B" gives the box "A\r\nB".
    std::string text;
    for (std::size_t i = 0; i < args.operands.size(); ++i) {
        text += (i == 0 ? "" : "\r\n") + text::fromTerminal(args.operands[i]);
    }
    return text;
}
} // namespace

int runAddCommand(const CliArgs& args) {
    const itemlist::CollectMode mode = modeOf(args);
    const std::optional<itemlist::PageRange> pages = pagesOf(args);
    itemlist::AddressBox box;
    box.switchMode(mode);
    box.setText(boxText(args, mode));
    ListSession session(args, ListUse::Append);
    std::optional<itemlist::IntakeInput> input = box.takeIntakeInput();
    // When the box yields no input, the command ends as run without saving the list.
    if (!input) {
        return kExitRan;
    }
    const std::size_t rowsBefore = session.list().rowCount();
    itemlist::WebPageSource pageSource(&session.log());
    // TerminalRange answers the runner's page-range questions and is told whether standard input
    // is a terminal.
    TerminalRange range(pages, isatty(STDIN_FILENO) == 1);
    itemlist::AddOutcome outcome = itemlist::AddOutcome::Stopped;
    itemlist::IntakeRunner runner(session.list(), session.log(), pageSource);
    runner.start(
        std::move(*input), session.setup().hosts,
        [&range](const itemlist::PageRangeQuestion& question) { return range.ask(question); },
        [&outcome](itemlist::AddOutcome finished) { outcome = finished; });
    runner.wait();
    // outcome stays Stopped if the finish callback did not set it. Rows added before a stop are
    // still saved, and a failed save ends with kExitFailed even when the range was refused.
    if (session.list().rowCount() != rowsBefore && !session.save()) {
        return kExitFailed;
    }
    if (outcome == itemlist::AddOutcome::RangeNotGiven) {
        printError(range.refusal());
        return kExitUsage;
    }
    return kExitRan;
}

} // namespace fenwright::cli
