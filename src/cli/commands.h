#pragma once

#include "cli/cli_args.h"

namespace fenwright::cli {

// `add --mode single|list|shop [--pages START-END] [--list FILE] ADDRESS...`
int runAddCommand(const CliArgs& args);
// `list show|dedupe|min-commission N|export-xlsx OUT [--list FILE]`
int runListCommand(const CliArgs& args);

} // namespace fenwright::cli
