#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The marketplace simulator: one loopback port that speaks plain HTTP and HTTPS (TLS is detected per
// connection) and answers every marketplace role under its own host name.
namespace marketsim {

class Catalogue;
class PictureSpace;

// One request exactly as it arrived.
struct RecordedRequest {
    bool tls = false;
    std::string requestLine;                          // "GET /path?q HTTP/1.1"
    std::string method;                               // as sent, case kept
    std::string target;                               // path and query
    std::string host;                                 // Host header value without the port
    std::vector<std::string> headerLines;             // raw "Name: value" lines in arrival order
    std::string body;                                 // the first kMaxRecordedBody bytes of the body
    std::size_t bodySize = 0;                         // the whole body's length
    std::string peer;                                 // the client's address
    std::chrono::steady_clock::time_point receivedAt; // when the whole request had arrived
};

// Bodies are kept in the record only up to this length, so that large uploads do not pile up in memory.
inline constexpr std::size_t kMaxRecordedBody = 64 * 1024;

// A scripted answer for transport tests, chosen by host and path (the query is ignored).
struct CannedResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers; // sent in this order, repeats allowed (Set-Cookie)
    std::string body;
    std::chrono::milliseconds delay{0}; // wait this long before answering
    bool neverAnswer = false;           // read the request, then keep the connection open and silent
    bool closeWithoutAnswer = false;    // read the request, then close the connection
    bool gzipBody = false;              // send the body gzip-compressed with Content-Encoding: gzip
    std::size_t padHeaderBlockTo = 0;   // add filler header lines until the header block is this long
    bool truncateBody = false;          // announce the full Content-Length, send half, close
    bool endlessBody = false;           // no Content-Length: the body, then filler bytes until the client hangs up
    int trickleBytesPerSecond = 0;      // send the body at this rate after the header block (0: at once)
    bool resetConnection = false;       // read the request, then close with a TCP reset
    std::string rawBytes;               // when set, sent in place of an HTTP answer, then the connection closes
};

enum class FaultKind;

// Every request to the hosts of a role gets the fault's answer (see faults.h).
struct FaultSwitch {
    std::string role; // a role key of roleTable(), or "shop" for every shop host
    FaultKind kind;
};

// A canned redirect to `location` (302 unless another 3xx status is given).
CannedResponse redirectTo(std::string location, int status = 302);

// The marketplace's block of fast clients: after `requests` requests from one client within `window` to the
// item pages, shops and JSON services, those answer with a verification page (JSON services: 429) for `duration`.
// The page that stands in for the item pages and shops during a block.
enum class BlockForm {
    Verification, // the marketplace's verification page, its markers the client knows; JSON services answer 429
    Slider,       // another slider widget under another title, in UTF-8; the JSON services are not guarded
    Notice,       // a short notice that the service is busy, no widget at all; the JSON services are not guarded
};

struct BlockKnob {
    std::size_t requests = 0; // 0: no block
    std::chrono::milliseconds window{10000};
    std::chrono::milliseconds duration{30000};
    int times = 0; // blocks at most this many times; 0: no limit
    BlockForm form = BlockForm::Verification;
};

struct ServerOptions {
    std::string bindAddress = "127.0.0.1"; // must be in 127.0.0.0/8
    unsigned short port = 0;               // 0 picks a free port
    std::filesystem::path stateDir;        // where the CA and server certificate are written; empty: a temp folder
    std::uint64_t seed = 1;                // the catalogue of shops, items and categories is generated from it
    std::chrono::milliseconds latency{0};  // added to every answer
    std::vector<FaultSwitch> faults;       // switched on from the start
    std::chrono::milliseconds idleTimeout{30000}; // a connection that sends nothing this long is closed
    BlockKnob block;
};

class Server {
public:
    explicit Server(ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds, makes the certificates and starts serving on background threads.
    void start();
    void stop();

    unsigned short port() const;
    // "http://item.sim.test:PORT" style base address of a host name served here.
    std::string baseUrl(const std::string& hostName, bool https = false) const;
    // PEM file of the simulator's own CA, for the client's caFile setting.
    std::filesystem::path caFile() const;
    // "name:PORT:127.0.0.1" entries for every host name the simulator answers for.
    std::vector<std::string> resolveEntries() const;

    void setLatency(std::chrono::milliseconds latency);
    // Scripted answers take precedence over the marketplace pages; hostName empty matches any host.
    void setCanned(const std::string& hostName, const std::string& path, CannedResponse response);
    void clearCanned();
    // Switches every host of a role to a fault; clearFaults() turns them all off.
    void setFault(const std::string& role, FaultKind kind);
    void clearFaults();
    // Sets the block knob; the counts start afresh.
    void setBlock(const BlockKnob& knob);
    // Blocks that began since the knob was set.
    int blocksStarted() const;

    // The shops, items and categories the marketplace pages are made from.
    const Catalogue& catalogue() const;
    // The picture space's folders, uploaded pictures and knobs (shared with the publish service).
    PictureSpace& pictureSpace();

    std::vector<RecordedRequest> requests() const;
    // Connections accepted since the start or the last clearRequests.
    std::uint64_t connectionCount() const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace marketsim
