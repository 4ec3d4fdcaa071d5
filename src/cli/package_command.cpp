/*
 * Runs package check and package show. Both read the CSV named by the second operand. They check
 * it against the review limits from the settings file, the brand words downloaded from the vendor
 * host, the package's image folder and its incomplete marks. check prints each problem and fails
 * when there is any; show draws a table. A package that cannot be read prints its reason and
 * returns the usage exit code.
 */
#include "cli/package_command.h"

#include "app/profile_file.h"
#include "app/settings_io.h"
#include "cli/cli_output.h"
#include "cli/cli_setup.h"
#include "cli/package_table.h"
#include "itemlist/brand_word_download.h"
#include "package/package_checks.h"
#include "package/package_files.h"
#include "package/package_reader.h"
#include "text/edge_text.h"

namespace fenwright::cli {
namespace {

// A parsed package kept together with the problems found in it, so check and show work from one
// review.
struct ReviewedPackage {
    package::PackageDocument document;
    std::vector<package::Problem> problems;
};

// The package of the command's operand with its problems; nullopt (the reason printed) when it is not one.
std::optional<ReviewedPackage> reviewPackage(const CliArgs& args) {
    const CliSetup setup = prepareSetup(args);
    const package::PackageFiles files{std::filesystem::path(args.operands[1])};
    package::PackageReadResult read = package::readPackageFile(files.csv);
    if (!read.document) {
        printError(read.error);
        return std::nullopt;
    }
    package::CheckContext context;
    context.limits = package::readReviewLimits(app::ProfileFile(app::settingsFilePath(setup.dataFolder)));
    context.brandWords = itemlist::downloadBrandWords(setup.hosts.vendor);
    context.imageFolder = files.imageFolder();
    context.incomplete = package::readIncompleteMarks(files);
    std::vector<package::Problem> problems = package::checkPackage(*read.document, context);
    return ReviewedPackage{std::move(*read.document), std::move(problems)};
}

// Counts troubled rows by counting each place where the row changes, so a row's problems must sit
// next to each other. For example, problems on rows 3, 3 and 7 give 2 troubled rows and 3
// problems.
std::string summaryLine(std::size_t records, const std::vector<package::Problem>& problems) {
    if (problems.empty()) {
        return "共" + std::to_string(records) + "条记录，没有发现问题";
    }
    std::size_t troubled = 0;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        troubled += i == 0 || problems[i].row != problems[i - 1].row ? 1 : 0;
    }
    return "共" + std::to_string(records) + "条记录，" + std::to_string(troubled) + "条有问题，共" +
           std::to_string(problems.size()) + "个问题";
}

int check(const ReviewedPackage& reviewed) {
    for (const package::Problem& problem : reviewed.problems) {
        // Rows are printed one-based. A problem without a column prints '-', so every line keeps
        // four tab-separated fields.
        printLine(std::to_string(problem.row + 1) + "\t" +
                  printableText(reviewed.document.field(problem.row, "num_id")) + "\t" +
                  (problem.column.empty() ? std::string("-") : problem.column) + "\t" + printableText(problem.reason));
    }
    printLine(summaryLine(reviewed.document.rowCount(), reviewed.problems));
    return reviewed.problems.empty() ? kExitRan : kExitFailed;
}

int show(const ReviewedPackage& reviewed) {
    for (const std::string& line : packageTable(reviewed.document, reviewed.problems, terminalWidth())) {
        printLine(line);
    }
    printLine(summaryLine(reviewed.document.rowCount(), reviewed.problems));
    return kExitRan;
}

} // namespace

int runPackageCommand(const CliArgs& args) {
    // The action word is checked before the count, so an unknown word gets the general message and
    // a known one gets its own usage line.
    if (args.operands.empty() || (args.operands[0] != "check" && args.operands[0] != "show")) {
        throw UsageError{"package needs check PKG.csv or show PKG.csv"};
    }
    if (args.operands.size() != 2) {
        throw UsageError{"usage: fenwright-cli package " + text::fromTerminal(args.operands[0]) + " PKG.csv"};
    }
    const std::optional<ReviewedPackage> reviewed = reviewPackage(args);
    if (!reviewed) {
        return kExitUsage;
    }
    return args.operands[0] == "check" ? check(*reviewed) : show(*reviewed);
}

} // namespace fenwright::cli
