#pragma once

#include <string_view>

namespace fenwright::itemlist {

struct IntakeContext;

// The single-item intake: one item page per line of the pasted addresses, a row for every page with an
// item id and a title, a log line for every other, then the summary line.
void runSingleIntake(std::string_view pastedAddresses, IntakeContext& context);

} // namespace fenwright::itemlist
