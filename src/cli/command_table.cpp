/*
 * Holds the table of the five commands and the lookups over it. Each row gives a command's name,
 * the options it takes beyond the common ones, its help text and its run function. findCommand
 * maps the first word to a row and returns null for an unknown word. refuseForeignOptions then
 * needs that row: the parser accepts every option of every command, so this is where an option
 * given to the wrong command is caught.
 */
#include "cli/command_table.h"

#include "cli/collect_command.h"
#include "cli/commands.h"
#include "cli/package_command.h"
#include "cli/picture_space_login.h"
#include "text/edge_text.h"

#include <algorithm>
#include <array>

namespace fenwright::cli {
namespace {

// Every command takes these.
constexpr std::array<std::string_view, 3> kCommonOptions = {"data-dir", "help", "version"};

// The text ends each of its lines itself, as a usage text passed to printText must. It names every
// command of the table below with its options.
constexpr std::string_view kProgramUsage =
    "usage: fenwright-cli [--data-dir DIR] COMMAND ...\n"
    "  add --mode single|list|shop [--pages START-END] [--list FILE] ADDRESS...\n"
    "  list show|dedupe|min-commission N|export-xlsx OUT [--list FILE]\n"
    "  collect [--list FILE] [--out CSV [--force]] [--layout 4|5] [--price 加|减|乘|除 AMOUNT [--round]]\n"
    "          [--remove-brand-words] [--hidden-link] [--swap-images] [--brand-other] [--resume|--restart]\n"
    "          [--upload --folder-id ID --cookies FILE [--public] [--watermark] [--delete-protected]]\n"
    "          [--pace MS] [--split]\n"
    "  folders --cookies FILE\n"
    "  package check|show PKG.csv\n"
    "fenwright-cli COMMAND --help describes a command; fenwright-cli --version names the version.\n";

// Each option a help text names must also be in its command's row of the table, or
// refuseForeignOptions turns it away. For example, add takes only mode, pages and list besides the
// common three.
constexpr std::string_view kAddHelp =
    "usage: fenwright-cli [--data-dir DIR] add --mode single|list|shop [--pages START-END] [--list FILE] ADDRESS...\n"
    "Lists the items of the addresses and appends their rows to the list file.\n"
    "  --mode single|list|shop  single: item addresses; list: a shop category or an affiliate search; shop: a shop\n"
    "  --pages START-END        the pages to list of a shop or category of more than 35 pages (at most 35 apart)\n"
    "  --list FILE              the list file (default: list.txt in the data folder)\n";

// The list subcommand and its argument, such as the N of min-commission, are operands, not
// options; the list row of the table takes only --list.
constexpr std::string_view kListHelp =
    "usage: fenwright-cli [--data-dir DIR] list show|dedupe|min-commission N|export-xlsx OUT [--list FILE]\n"
    "  show              prints every row (name||id||price||address) and the count\n"
    "  dedupe            keeps the first row of every name and removes the later ones\n"
    "  min-commission N  removes the rows whose price or commission is below N yuan\n"
    "  export-xlsx OUT   writes the rows into the Excel sheet OUT\n"
    "  --list FILE       the list file (default: list.txt in the data folder)\n";

// The options described here must match the collect row below and the checks in runCollectCommand.
// For example, --round or an amount without --price is a usage error there, and --public without
// --upload is refused.
constexpr std::string_view kCollectHelp =
    "usage: fenwright-cli [--data-dir DIR] collect [--list FILE] [--out CSV [--force]] [--layout 4|5]\n"
    "                     [--price 加|减|乘|除 AMOUNT [--round]] [--remove-brand-words] [--hidden-link]\n"
    "                     [--swap-images] [--brand-other] [--resume|--restart] [--pace MS] [--split]\n"
    "                     [--upload --folder-id ID --cookies FILE [--public] [--watermark] [--delete-protected]]\n"
    "Collects every item of the list file into one data package; the items that failed stay in the list file.\n"
    "  --list FILE             the list file (default: list.txt in the data folder)\n"
    "  --out CSV               the package's CSV file (default: in the \"默认保存位置：\" folder or\n"
    "                          ~/Desktop/Brivola生成数据包)\n"
    "  --force                 replaces an existing --out file that is not a data package\n"
    "  --layout 4|5            the Taobao Assistant 4.X or 5.X layout (default: the settings' layout)\n"
    "  --price OP AMOUNT       adds (加), subtracts (减), multiplies by (乘) or divides by (除) AMOUNT\n"
    "  --round                 rounds the adjusted price to whole yuan\n"
    "  --remove-brand-words    removes brand words from the titles\n"
    "  --hidden-link           adds a hidden link to the source item to the description\n"
    "  --swap-images           exchanges the first and third main images\n"
    "  --brand-other           gives every item the brand \"other/其他\"\n"
    "  --upload                stores the description pictures in the picture space instead of the image folder\n"
    "  --folder-id ID          the picture-space folder to upload into (fenwright-cli folders lists them)\n"
    "  --cookies FILE          the seller's login: a Netscape cookie file (a browser's export, or curl's)\n"
    "  --public                uploads the pictures as public\n"
    "  --watermark             has the picture space add its watermark\n"
    "  --delete-protected      deletes an uploaded picture again when the marketplace protects it\n"
    "  --resume                goes on with the unfinished job of this list and package (its journal,\n"
    "                          PACKAGE.csv.journal): the items it collected are not fetched again\n"
    "  --restart               discards that journal and the pictures of its items and starts over\n"
    "  --pace MS               each worker pauses MS milliseconds (give or take a quarter) between the items\n"
    "                          it fetches (default: [JOB] pace in the settings, 0: no pause)\n"
    "  --split                 collects a list of more than 1000 items into consecutive packages of at most\n"
    "                          1000 items (CSV, CSV-2, CSV-3, ...), each written and its rows taken out of the\n"
    "                          list file as it completes\n"
    "When the marketplace blocks the job, it pauses, waits longer each time ([JOB] blockWait, blockWaits) and\n"
    "tries the items that failed in the block again; past the last wait it stops with exit status 3 and keeps\n"
    "its journal for --resume.\n";

// The IDs this command prints are the ones runCollectCommand checks a collect --folder-id against
// before the job starts.
constexpr std::string_view kFoldersHelp =
    "usage: fenwright-cli [--data-dir DIR] folders --cookies FILE\n"
    "Prints the folders of the seller's picture space, \"ID<TAB>name\" a line, for collect --folder-id.\n"
    "  --cookies FILE  the seller's login: a Netscape cookie file (a browser's export, or curl's)\n";

// The package row lists no options of its own; check or show and PKG.csv arrive as operands.
constexpr std::string_view kPackageHelp =
    "usage: fenwright-cli [--data-dir DIR] package check|show PKG.csv\n"
    "Reviews a data package before Taobao Assistant imports it.\n"
    "  check PKG.csv  prints one line per problem (record number, item id, column, reason, TAB-separated) and a\n"
    "                 summary; exit status 1 when it found a problem, 0 when none, 2 when PKG.csv is no package\n"
    "  show PKG.csv   prints a table of the items (id, title, price, stock, SKUs, pictures, description\n"
    "                 characters, problems) as wide as the terminal\n"
    "The limits are [REVIEW] titleBytes (60) and descriptionChars (25000) in the settings; brand words come from\n"
    "the vendor's list, pictures from the image folder beside PKG.csv, unfinished items from PKG.csv.incomplete.\n";

// The table is a function-local static, built on the first call and kept for the rest of the run,
// so the pointers that findCommand hands out stay valid.
const std::array<Command, 5>& commands() {
    static const std::array<Command, 5> table = {
        Command{"add", {"mode", "pages", "list"}, kAddHelp, runAddCommand},
        Command{"list", {"list"}, kListHelp, runListCommand},
        Command{"collect",
                {"list",
                 "out",
                 "force",
                 "layout",
                 "price",
                 "round",
                 "remove-brand-words",
                 "hidden-link",
                 "swap-images",
                 "brand-other",
                 "upload",
                 "folder-id",
                 "cookies",
                 "public",
                 "watermark",
                 "delete-protected",
                 "resume",
                 "restart",
                 "pace",
                 "split"},
                kCollectHelp,
                runCollectCommand},
        Command{"folders", {"cookies"}, kFoldersHelp, runFoldersCommand},
        Command{"package", {}, kPackageHelp, runPackageCommand},
    };
    return table;
}

// True for data-dir, help and version, or for any option listed in the command's row. For example,
// collect takes "pace" but add does not, so add --pace 10 is refused.
bool takes(const Command& command, std::string_view option) {
    return std::find(kCommonOptions.begin(), kCommonOptions.end(), option) != kCommonOptions.end() ||
           std::find(command.options.begin(), command.options.end(), option) != command.options.end();
}

} // namespace

std::string_view programUsage() {
    return kProgramUsage;
}

// Searches the five rows in order for an exact name match. An unknown or empty word gives nullptr.
const Command* findCommand(std::string_view name) {
    for (const Command& command : commands()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

// Only option names are checked, not their values. std::map keeps the names in sorted order, so
// when several are foreign, the first in that order is the one named, e.g. "list does not take
// --out".
void refuseForeignOptions(const Command& command, const CliArgs& args) {
    for (const auto& [name, value] : args.options) {
        if (!takes(command, name)) {
            // The name is turned from terminal text into GBK here because UsageError messages are
            // GBK, like every text passed to printError.
            throw UsageError{std::string(command.name) + " does not take --" + text::fromTerminal(name)};
        }
    }
}

} // namespace fenwright::cli
