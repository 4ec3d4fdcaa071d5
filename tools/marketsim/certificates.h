#pragma once

#include <string>

// A throw-away certificate authority and a server certificate it signed, made fresh for each run.
namespace marketsim {

struct Certificates {
    std::string caPem;         // the CA certificate, for the client's trust store
    std::string serverCertPem; // covers *.sim.test, sim.test, localhost and 127.0.0.1
    std::string serverKeyPem;
};

// Makes EC P-256 keys and both certificates; throws std::runtime_error when OpenSSL fails.
Certificates makeCertificates();

} // namespace marketsim
