// The yardstick for the end-to-end figures: replays a simulator's request record ("scheme host method target"
// per line) with plain libcurl, WORKERS (default two) with one long-lived handle each, so connections are reused.
//   bench_curl_yardstick RECORD PORT CA_FILE RESOLVE [WORKERS]
// RESOLVE is the simulator's resolve.txt line (host:port:address entries joined by commas).
// Prints "yardstick <requests> <wall ms> <failed>".
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// One replayed request: the record's host joined to the scheme and the PORT argument, with the
// method kept as recorded.
struct Request {
    std::string url;
    std::string method;
};

// libcurl write callback that takes every body byte and keeps none; returning size * count reports
// the whole chunk as handled, so the transfer goes on instead of ending with a write error.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

} // namespace

int main(int argc, char** argv) {
    // A WORKERS that is not a number gives 0 from atoi, which the range check below rejects, so a
    // bad count prints the usage line.
    const int workers = argc == 6 ? std::atoi(argv[5]) : 2;
    if ((argc != 5 && argc != 6) || workers < 1 || workers > 64) {
        std::fprintf(stderr, "usage: bench_curl_yardstick RECORD PORT CA_FILE RESOLVE [WORKERS]\n");
        return 2;
    }
    const std::string port = argv[2];
    const std::string caFile = argv[3];
    std::vector<Request> requests;
    std::ifstream record(argv[1]);
    std::string line;
    while (std::getline(record, line)) {
        std::istringstream fields(line);
        std::string scheme, host, method, target;
        if (fields >> scheme >> host >> method >> target) {
            requests.push_back(Request{scheme + "://" + host + ":" + port + target, method});
        }
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    curl_slist* resolve = nullptr;
    std::stringstream entries(argv[4]);
    std::string entry;
    // Empty pieces, from doubled or trailing commas, are not appended.
    while (std::getline(entries, entry, ',')) {
        if (!entry.empty()) {
            resolve = curl_slist_append(resolve, entry.c_str());
        }
    }
    std::atomic<std::size_t> next{0};
    std::atomic<int> failed{0};
    auto worker = [&] {
        CURL* handle = curl_easy_init();
        // Each worker claims the next index with an atomic post-increment, so each request is
        // performed by exactly one thread; a worker stops once its claim passes the end.
        for (std::size_t i = next++; i < requests.size(); i = next++) {
            curl_easy_setopt(handle, CURLOPT_URL, requests[i].url.c_str());
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST,
                             requests[i].method == "GET" ? nullptr : requests[i].method.c_str());
            curl_easy_setopt(handle, CURLOPT_RESOLVE, resolve);
            curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
            curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, discard);
            curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
            // An empty string asks libcurl to offer every encoding it supports and decode the
            // body.
            curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
            if (curl_easy_perform(handle) != CURLE_OK) {
                ++failed;
            }
        }
        curl_easy_cleanup(handle);
    };
    // The clock starts after the record is read and the resolve list built, so only the transfers
    // are timed.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i) {
        threads.emplace_back(worker);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("yardstick %zu %.1f %d\n", requests.size(), wallMs, failed.load());
    // Freed only after every thread is joined, since each handle was pointed at this list.
    curl_slist_free_all(resolve);
    curl_global_cleanup();
    return 0;
}
