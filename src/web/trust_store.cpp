#include "web/trust_store.h"

#include "web/curl_global.h"

#include <curl/curl.h>
#include <fstream>
#include <iterator>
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

std::shared_ptr<const TrustStore> makeTrustStore(const std::string& extraPemFile) {
    auto trust = std::make_shared<TrustStore>();
    trust->certificates.reset(X509_STORE_new(), X509_STORE_free);
    X509_STORE* store = trust->certificates.get();
    if (store == nullptr) {
        return nullptr;
    }
    const SystemCaPlaces system = systemCaPlaces();
    bool loaded = X509_STORE_load_file(store, system.file.c_str()) == 1;
    if (!system.folder.empty()) {
        loaded = X509_STORE_load_path(store, system.folder.c_str()) == 1 || loaded;
    }
    if (!extraPemFile.empty() && X509_STORE_load_file(store, extraPemFile.c_str()) == 1) {
        loaded = true;
        std::ifstream in(extraPemFile, std::ios::binary);
        trust->extraPem.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // a missing folder or file leaves errors behind that a later TLS call on this thread would report as its own
    ERR_clear_error();
    return loaded ? trust : nullptr;
}

} // namespace fenwright::web
