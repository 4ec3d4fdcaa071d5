#pragma once

#include "marketsim/server.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Faults a whole service role can be switched to, so that a client can be tried against every way a server fails.
namespace marketsim {

enum class FaultKind {
    NeverAnswers,    // reads the request, then stays silent
    Trickle,         // sends the real answer a few bytes at a time
    EndlessBody,     // a 200 whose body never ends
    CutBody,         // announces the full length, sends half, closes
    Reset,           // closes with a TCP reset instead of an answer
    Garbage,         // bytes that are not HTTP, then closes
    OversizedHeader, // the real answer behind a header block of several MB
    RedirectLoop,    // redirects to the same address again and again
    RedirectPrivate, // redirects to an address in a private network
    Html,            // an HTML error page in place of the answer (JSON, XML or an image)
};

// "never-answers", "trickle", ... in the order of FaultKind.
const std::vector<std::pair<std::string, FaultKind>>& faultKindNames();
std::optional<FaultKind> faultKindNamed(std::string_view name);
std::string faultKindName(FaultKind kind);

// "ROLE:KIND", ROLE a role key of roleTable() or "shop" (every shop host); nullopt when either part is unknown.
std::optional<FaultSwitch> parseFaultSwitch(std::string_view text);

// The answer a request gets under a fault, made from the answer it would get otherwise.
CannedResponse applyFault(FaultKind kind, CannedResponse normal, const RecordedRequest& request, unsigned short port);

} // namespace marketsim
