#pragma once

#include "cli/cli_args.h"

namespace fenwright::cli {

// `collect [--list FILE] [--out CSV] [--layout 4|5] [--price OP AMOUNT [--round]] [--remove-brand-words]
// [--hidden-link] [--swap-images] [--brand-other] [--upload --folder-id ID --cookies FILE [--public] [--watermark]
// [--delete-protected]]`: runs a collection job over the list file, writes the data
// package and leaves the failed rows in the list file. 0 when the package was written.
int runCollectCommand(const CliArgs& args);

} // namespace fenwright::cli
