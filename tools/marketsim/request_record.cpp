/*
 * Turns recorded requests into text, one "scheme host method target" line each in the order given.
 * wireRecord also adds every raw header line, indented by two spaces, under its request line.
 */
#include "marketsim/request_record.h"

namespace marketsim {

namespace {
std::string requestLine(const RecordedRequest& request) {
    // For example, a request might read "https item.sim.test GET /a?b=1".
    return (request.tls ? "https " : "http ") + request.host + " " + request.method + " " + request.target + "\n";
}
} // namespace

std::string requestRecord(const std::vector<RecordedRequest>& requests) {
    std::string record;
    for (const RecordedRequest& request : requests) {
        record += requestLine(request);
    }
    return record;
}

std::string wireRecord(const std::vector<RecordedRequest>& requests) {
    std::string record;
    for (const RecordedRequest& request : requests) {
        record += requestLine(request);
        for (const std::string& header : request.headerLines) {
            record += "  " + header + "\n";
        }
    }
    return record;
}

} // namespace marketsim
