#pragma once

#include <string>

// What one request operation gave back: the answer, or why there was none, as values a caller can branch on
// instead of sentences searched for in the body.
namespace fenwright::web {

enum class FetchFailure {
    None,      // a whole answer with a status below 400
    Timeout,   // the operation's deadline or a phase limit passed
    Refused,   // nothing listens at the address (connection refused)
    Tls,       // the secure connection failed: untrusted or wrong certificate, handshake error
    TooLarge,  // the answer exceeded a size bound
    Cancelled, // the caller's cancel token ended the exchange, or the program is winding down
    HttpError, // a whole answer with status 400 or above; its body is kept
    Other,     // anything else: bad address, unknown verb, connection closed, body cut short
};

struct FetchResult {
    int status = 0; // HTTP status of the final answer; 0 when there was none
    FetchFailure failure = FetchFailure::None;
    std::string body; // the answer's bytes (after the request's conversion); kept for HttpError too
    std::string host; // host of the address asked for, for log lines
    [[nodiscard]] bool ok() const { return failure == FetchFailure::None; }
};

// One line (GBK) naming the cause and host for the operation log, e.g. "连接被拒绝：item.sim.test"; empty for a
// result without failure.
std::string describeFailure(const FetchResult& result);

} // namespace fenwright::web
