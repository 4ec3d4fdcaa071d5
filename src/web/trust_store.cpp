#include "web/trust_store.h"

#include "web/curl_global.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/x509_vfy.h>

namespace fenwright::web {
namespace {

// Where libcurl was built to look for the system's CA certificates: a bundle file and a hashed folder.
struct SystemCaPlaces {
    std::string file = "/etc/ssl/certs/ca-certificates.crt";
    std::string folder;
};

SystemCaPlaces systemCaPlaces() {
    ensureCurlGlobal();
    SystemCaPlaces places;
    if (CURL* easy = curl_easy_init()) {
        char* file = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &file) == CURLE_OK && file != nullptr) {
            places.file = file;
        }
        char* folder = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CAPATH, &folder) == CURLE_OK && folder != nullptr) {
            places.folder = folder;
        }
        curl_easy_cleanup(easy);
    }
    return places;
}

} // namespace

TrustStore makeTrustStore(const std::string& extraPemFile) {
    TrustStore store(X509_STORE_new(), X509_STORE_free);
    if (!store) {
        return {};
    }
    const SystemCaPlaces system = systemCaPlaces();
    bool loaded = X509_STORE_load_file(store.get(), system.file.c_str()) == 1;
    if (!system.folder.empty()) {
        loaded = X509_STORE_load_path(store.get(), system.folder.c_str()) == 1 || loaded;
    }
    if (!extraPemFile.empty()) {
        loaded = X509_STORE_load_file(store.get(), extraPemFile.c_str()) == 1 || loaded;
    }
    // a missing folder or file leaves errors behind that a later TLS call on this thread would report as its own
    ERR_clear_error();
    return loaded ? store : TrustStore();
}

} // namespace fenwright::web
