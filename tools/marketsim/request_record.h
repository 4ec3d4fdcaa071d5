#pragma once

#include "marketsim/server.h"

#include <string>
#include <vector>

namespace marketsim {

// What a benchmark replays and counts: one line per request in arrival order, "scheme host method target".
std::string requestRecord(const std::vector<RecordedRequest>& requests);

// What was on the wire: each request's line as above, then its header lines as received, each after two blanks.
std::string wireRecord(const std::vector<RecordedRequest>& requests);

} // namespace marketsim
