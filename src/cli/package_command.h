#pragma once

#include "cli/cli_args.h"

namespace fenwright::cli {

// `package check|show PKG.csv`: the problems of a data package, or a table of its items.
int runPackageCommand(const CliArgs& args);

} // namespace fenwright::cli
