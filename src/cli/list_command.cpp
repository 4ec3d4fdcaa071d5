/*
 * Runs the list subcommands, chosen by the first operand. Each one checks its operand count and
 * opens a ListSession whose use matches whether it changes the file. It then runs one itemlist
 * operation on the loaded list and turns the outcome into an exit code. Bad operands throw
 * UsageError before any session opens, so a mistyped command never locks or reads the list file.
 */
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/list_session.h"
#include "itemlist/list_commands.h"
#include "itemlist/list_file.h"
#include "itemlist/list_sheet.h"
#include "text/edge_text.h"

namespace fenwright::cli {

namespace {
// Prints each row in the same name||id||price||address shape the list file lines use, then the
// number of rows.
void showRows(ListSession& session) {
    for (const itemlist::ItemRow& row : session.list().rows()) {
        printLine(row.name + "||" + row.id + "||" + row.price + "||" + row.address);
    }
    printLine("宝贝数：" + std::to_string(session.list().rowCount()));
}

// The count includes the action word itself, so show needs exactly 1 operand and min-commission N
// needs exactly 2.
void expectOperands(const CliArgs& args, std::size_t count, const char* usage) {
    if (args.operands.size() != count) {
        throw UsageError{std::string("usage: fenwright-cli list ") + usage};
    }
}
} // namespace

int runListCommand(const CliArgs& args) {
    if (args.operands.empty()) {
        throw UsageError{"list needs show, dedupe, min-commission N or export-xlsx OUT"};
    }
    const std::string& action = args.operands[0];
    if (action == "show") {
        expectOperands(args, 1, "show [--list FILE]");
        ListSession session(args, ListUse::Read);
        showRows(session);
        return kExitRan;
    }
    if (action == "dedupe") {
        expectOperands(args, 1, "dedupe [--list FILE]");
        ListSession session(args, ListUse::Change);
        itemlist::removeDuplicateRows(session.list(), session.log());
        return session.save() ? kExitRan : kExitFailed;
    }
    if (action == "min-commission") {
        expectOperands(args, 2, "min-commission N [--list FILE]");
        // N is parsed before the session opens, so an amount such as 'abc' fails without taking
        // the list file's lock.
        const std::optional<int> minimum = itemlist::parseMinimumCommission(text::fromTerminal(args.operands[1]));
        if (!minimum) {
            throw UsageError{"the minimum commission '" + text::fromTerminal(args.operands[1]) +
                             "' is not an amount of yuan (digits, optionally a decimal point and more digits)"};
        }
        ListSession session(args, ListUse::Change);
        itemlist::removeLowCommissionRows(session.list(), *minimum, session.log());
        return session.save() ? kExitRan : kExitFailed;
    }
    if (action == "export-xlsx") {
        expectOperands(args, 2, "export-xlsx OUT [--list FILE]");
        ListSession session(args, ListUse::Read);
        // export-xlsx opens the list only for reading, so a failed sheet write leaves the list
        // file as it was and returns kExitFailed.
        if (!itemlist::writeListSheet(args.operands[1], session.list().rows())) {
            printError("cannot write " + text::fromTerminal(args.operands[1]));
            return kExitFailed;
        }
        return kExitRan;
    }
    throw UsageError{"unknown list command '" + text::fromTerminal(action) + "'"};
}

} // namespace fenwright::cli
