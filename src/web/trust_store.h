#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct x509_store_st;
struct x509_store_ctx_st;
struct stack_st_X509;

// The certificates https exchanges trust: the system's CA store, parsed once per process, and an extra PEM bundle
// named by the settings.
namespace fenwright::web {

// The system's CA certificates. Parsing them takes tens of milliseconds, so it runs once, by whichever caller
// comes first; the others wait for that parse.
class SystemCertificates {
public:
    using Parse = std::function<std::shared_ptr<stack_st_X509>()>;

    // folder: a hashed certificate folder looked up as well (none when empty).
    SystemCertificates(Parse parse, std::string folder);

    // The places libcurl was built to use: its CA bundle file and folder.
    static const std::shared_ptr<SystemCertificates>& process();

    // The parsed certificates (an empty stack when there are none); parses them on the first call.
    const std::shared_ptr<stack_st_X509>& certificates();
    const std::string& folder() const { return m_folder; }

private:
    Parse m_parse;
    std::string m_folder;
    std::once_flag m_parsed;
    std::shared_ptr<stack_st_X509> m_certificates;
};

// The trust of one configuration, shared by every TLS context made under it.
class TrustStore {
public:
    TrustStore(std::shared_ptr<x509_store_st> store, std::shared_ptr<stack_st_X509> extra, std::string extraPem,
               std::shared_ptr<SystemCertificates> system);

    // What a TLS context is given; it holds the system's certificates once verify() has needed them.
    x509_store_st* store() const { return m_store.get(); }

    // The extra bundle's text. libcurl is given it too: it keys resumable TLS sessions on its CA settings, so a
    // session verified under another trust is never resumed.
    const std::string& extraPem() const { return m_extraPem; }

    // Verifies the peer chain of context, made on store() as a TLS handshake makes it: 1 when trusted, else 0
    // with the reason in context. A chain the extra bundle vouches for is trusted at once; any other waits for the
    // system's certificates.
    int verify(x509_store_ctx_st* context) const;

private:
    void addSystemCertificates() const;

    std::shared_ptr<x509_store_st> m_store;
    std::shared_ptr<stack_st_X509> m_extra; // empty pointer when there is no extra bundle
    std::string m_extraPem;
    std::shared_ptr<SystemCertificates> m_system;
    mutable std::once_flag m_systemAdded;
};

// Far above any real bundle (the system's whole store is a few hundred kB).
inline constexpr std::size_t kMaxExtraPemBytes = 16 * 1024 * 1024;

// The trust of the system's certificates plus those of extraPemFile (none when empty, or when it is not a regular
// file of at most kMaxExtraPemBytes holding PEM certificates). Never waits for the system's certificates; empty
// pointer only when OpenSSL cannot make a store.
std::shared_ptr<const TrustStore>
makeTrustStore(const std::string& extraPemFile,
               std::shared_ptr<SystemCertificates> system = SystemCertificates::process());

} // namespace fenwright::web
