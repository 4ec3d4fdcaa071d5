#pragma once

#include <cstddef>

namespace fenwright::cli {

// The columns of the terminal that standard output (else standard error) shows; $COLUMNS when neither is a
// terminal; 100 when that says nothing either.
std::size_t terminalWidth();

} // namespace fenwright::cli
