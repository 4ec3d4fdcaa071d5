#pragma once

#include <memory>
#include <string>

struct x509_store_st;

// The certificates https exchanges trust, parsed once and shared by every TLS context: the system's CA store
// and an extra PEM bundle.
namespace fenwright::web {

using TrustStore = std::shared_ptr<x509_store_st>;

// The system store plus the certificates of extraPemFile (none when empty); empty pointer when nothing could be
// loaded (libcurl's own defaults then apply).
TrustStore makeTrustStore(const std::string& extraPemFile);

} // namespace fenwright::web
