#include "web/trust_store.h"

#include "web/curl_global.h"

#include <cerrno>
#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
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

struct StackFree {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};
struct ContextFree {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};

// The certificates of a PEM text, in its order; an empty stack when it holds none, empty pointer when OpenSSL
// fails.
std::shared_ptr<STACK_OF(X509)> parsePemCertificates(const std::string& pem) {
    std::shared_ptr<STACK_OF(X509)> certificates(sk_X509_new_null(), StackFree());
    BIO* in = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!certificates || in == nullptr) {
        BIO_free(in);
        return nullptr;
    }
    STACK_OF(X509_INFO)* infos = PEM_X509_INFO_read_bio(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    for (int i = 0; infos != nullptr && i < sk_X509_INFO_num(infos); ++i) {
        X509_INFO* info = sk_X509_INFO_value(infos, i);
        if (info->x509 != nullptr && sk_X509_push(certificates.get(), info->x509) > 0) {
            info->x509 = nullptr; // the stack owns it now
        }
    }
    sk_X509_INFO_pop_free(infos, X509_INFO_free);
    // text that is no PEM leaves errors behind that a later TLS call on this thread would report as its own
    ERR_clear_error();
    return certificates;
}

// OpenSSL fills a certificate's extension cache at its first use, and two threads may both fill it, one freeing
// what the other reads. Certificates every handshake shares have it filled once, before they are shared.
void fillExtensionCaches(STACK_OF(X509) * certificates) {
    for (int i = 0; i < sk_X509_num(certificates); ++i) {
        X509_check_purpose(sk_X509_value(certificates, i), -1, 0);
    }
}

// Whether the chain of context verifies with anchors as its only trusted certificates. Tried on a context of its
// own, as a context verifies only once.
bool anchoredIn(X509_STORE_CTX* context, STACK_OF(X509) * anchors) {
    // the trial's errors are not the handshake's
    ERR_set_mark();
    std::unique_ptr<X509_STORE_CTX, ContextFree> trial(X509_STORE_CTX_new());
    bool verified = trial && X509_STORE_CTX_init(trial.get(), nullptr, X509_STORE_CTX_get0_cert(context),
                                                 X509_STORE_CTX_get0_untrusted(context)) == 1;
    if (verified) {
        X509_STORE_CTX_set0_trusted_stack(trial.get(), anchors);
        // the same purpose, depth, flags and names the handshake set
        X509_VERIFY_PARAM_set1(X509_STORE_CTX_get0_param(trial.get()), X509_STORE_CTX_get0_param(context));
        verified = X509_verify_cert(trial.get()) == 1;
    }
    ERR_pop_to_mark();
    return verified;
}

} // namespace

SystemCertificates::SystemCertificates(Parse parse, std::string folder)
    : m_parse(std::move(parse)), m_folder(std::move(folder)) {}

const std::shared_ptr<SystemCertificates>& SystemCertificates::process() {
    // never destroyed: a TLS context may verify with it while the program exits
    static const auto* system = [] {
        const SystemCaPlaces places = systemCaPlaces();
        return new std::shared_ptr<SystemCertificates>(std::make_shared<SystemCertificates>(
            [file = places.file] {
                const std::optional<std::string> pem = readBundleFile(file);
                return pem ? parsePemCertificates(*pem) : nullptr;
            },
            places.folder));
    }();
    return *system;
}

const std::shared_ptr<STACK_OF(X509)>& SystemCertificates::certificates() {
    std::call_once(m_parsed, [this] {
        m_certificates = m_parse ? m_parse() : nullptr;
        if (!m_certificates) {
            m_certificates.reset(sk_X509_new_null(), StackFree());
        }
        fillExtensionCaches(m_certificates.get());
    });
    return m_certificates;
}

TrustStore::TrustStore(std::shared_ptr<X509_STORE> store, std::shared_ptr<STACK_OF(X509)> extra, std::string extraPem,
                       std::shared_ptr<SystemCertificates> system)
    : m_store(std::move(store)), m_extra(std::move(extra)), m_extraPem(std::move(extraPem)),
      m_system(std::move(system)) {}

int TrustStore::verify(X509_STORE_CTX* context) const {
    // checked first even once the system's certificates are in: the outcome never depends on how far their parse is
    if (m_extra && anchoredIn(context, m_extra.get())) {
        X509_STORE_CTX_set0_trusted_stack(context, m_extra.get());
        return X509_verify_cert(context) == 1 ? 1 : 0;
    }
    addSystemCertificates();
    return X509_verify_cert(context) == 1 ? 1 : 0;
}

void TrustStore::addSystemCertificates() const {
    std::call_once(m_systemAdded, [this] {
        if (!m_system) {
            return;
        }
        STACK_OF(X509)* system = m_system->certificates().get();
        ERR_set_mark();
        for (int i = 0; i < sk_X509_num(system); ++i) {
            X509_STORE_add_cert(m_store.get(), sk_X509_value(system, i));
        }
        ERR_pop_to_mark();
    });
}

std::shared_ptr<const TrustStore> makeTrustStore(const std::string& extraPemFile,
                                                 std::shared_ptr<SystemCertificates> system) {
    std::shared_ptr<X509_STORE> store(X509_STORE_new(), X509_STORE_free);
    if (!store) {
        return nullptr;
    }
    std::shared_ptr<STACK_OF(X509)> extra;
    std::string extraPem;
    if (!extraPemFile.empty()) {
        // read once and parsed from memory, so the store and libcurl see the same bytes
        std::optional<std::string> pem = readBundleFile(extraPemFile);
        std::shared_ptr<STACK_OF(X509)> parsed = pem ? parsePemCertificates(*pem) : nullptr;
        if (parsed && sk_X509_num(parsed.get()) > 0) {
            fillExtensionCaches(parsed.get());
            for (int i = 0; i < sk_X509_num(parsed.get()); ++i) {
                X509_STORE_add_cert(store.get(), sk_X509_value(parsed.get(), i));
            }
            extra = std::move(parsed);
            extraPem = std::move(*pem);
        }
    }
    if (system && !system->folder().empty()) {
        // only registers the folder: its files are read when a lookup needs them
        X509_STORE_load_path(store.get(), system->folder().c_str());
    }
    // a missing folder leaves errors behind that a later TLS call on this thread would report as its own
    ERR_clear_error();
    return std::make_shared<TrustStore>(std::move(store), std::move(extra), std::move(extraPem), std::move(system));
}

} // namespace fenwright::web
