#include "web/trust_store.h"

#include "web/curl_global.h"

#include <cerrno>
#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

// The text of a regular file of at most kMaxExtraPemBytes; nullopt for anything else. Opened without waiting, so
// a FIFO or a device named as the bundle is refused instead of blocking the first https request.
std::optional<std::string> readBundleFile(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= static_cast<off_t>(kMaxExtraPemBytes)) {
        text.emplace();
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0 || text->size() + static_cast<std::size_t>(got) > kMaxExtraPemBytes) {
                text.reset();
                break;
            }
            if (got == 0) {
                break;
            }
            text->append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return text;
}

// Adds the certificates of a PEM text to store; false when it holds none.
bool addPemCertificates(X509_STORE* store, const std::string& pem) {
    BIO* in = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (in == nullptr) {
        return false;
    }
    STACK_OF(X509_INFO)* infos = PEM_X509_INFO_read_bio(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    if (infos == nullptr) {
        return false;
    }
    int added = 0;
    for (int i = 0; i < sk_X509_INFO_num(infos); ++i) {
        const X509_INFO* info = sk_X509_INFO_value(infos, i);
        if (info->x509 != nullptr && X509_STORE_add_cert(store, info->x509) == 1) {
            ++added;
        }
    }
    sk_X509_INFO_pop_free(infos, X509_INFO_free);
    return added > 0;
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
    if (!extraPemFile.empty()) {
        // read once and parsed from memory, so the store and libcurl see the same bytes
        std::optional<std::string> pem = readBundleFile(extraPemFile);
        if (pem && addPemCertificates(store, *pem)) {
            loaded = true;
            trust->extraPem = std::move(*pem);
        }
    }
    // a missing folder or file leaves errors behind that a later TLS call on this thread would report as its own
    ERR_clear_error();
    return loaded ? trust : nullptr;
}

} // namespace fenwright::web
