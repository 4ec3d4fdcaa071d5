#include "web/net_config.h"

#include "web/curl_global.h"
#include "web/net_config_bundle.h"

#include <curl/curl.h>
#include <fstream>
#include <mutex>
#include <sstream>

namespace fenwright::web {
namespace {

struct NetState {
    std::mutex mutex;
    NetConfig config;
    std::shared_ptr<const std::string> caBundle;
};

NetState& netState() {
    static NetState state;
    return state;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The bundle libcurl was built to trust, so the extra CA adds to the system store instead of replacing it.
std::string systemBundlePath() {
    ensureCurlGlobal();
    std::string path = "/etc/ssl/certs/ca-certificates.crt";
    if (CURL* easy = curl_easy_init()) {
        char* builtIn = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &builtIn) == CURLE_OK && builtIn != nullptr) {
            path = builtIn;
        }
        curl_easy_cleanup(easy);
    }
    return path;
}

} // namespace

void setNetConfig(NetConfig config) {
    std::shared_ptr<const std::string> bundle;
    if (!config.caFile.empty()) {
        std::string extra = readWholeFile(config.caFile);
        if (!extra.empty()) {
            bundle = std::make_shared<const std::string>(readWholeFile(systemBundlePath()) + "\n" + extra);
        }
    }
    NetState& state = netState();
    std::lock_guard lock(state.mutex);
    state.config = std::move(config);
    state.caBundle = std::move(bundle);
}

NetConfig netConfig() {
    NetState& state = netState();
    std::lock_guard lock(state.mutex);
    return state.config;
}

std::shared_ptr<const std::string> combinedCaBundle() {
    NetState& state = netState();
    std::lock_guard lock(state.mutex);
    return state.caBundle;
}

} // namespace fenwright::web
