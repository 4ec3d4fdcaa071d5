#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct x509_store_st;

// The certificates https exchanges trust, parsed once and shared by every TLS context: the system's CA store
// and an extra PEM bundle.
namespace fenwright::web {

struct TrustStore {
    std::shared_ptr<x509_store_st> certificates; // the system store plus the extra bundle
    // The extra bundle's text. libcurl is given it too: it keys resumable TLS sessions on its CA settings, so a
    // session verified under another trust is never resumed.
    std::string extraPem;
};

// Far above any real bundle (the system's whole store is a few hundred kB).
inline constexpr std::size_t kMaxExtraPemBytes = 16 * 1024 * 1024;

// The system store plus the certificates of extraPemFile (none when empty, or when it is not a regular file of at
// most kMaxExtraPemBytes holding PEM certificates); empty pointer when nothing could be
// loaded (libcurl's own defaults then apply).
std::shared_ptr<const TrustStore> makeTrustStore(const std::string& extraPemFile);

} // namespace fenwright::web
