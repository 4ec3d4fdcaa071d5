/*
 * Creates a new test PKI on each call: a self-signed P-256 CA and a server certificate it signs
 * for the sim.test names, localhost and 127.0.0.1. They are returned as PEM text along with the
 * server's private key. makeCert sets the serial, validity, subject and extensions, then signs;
 * toPem serialises a certificate or key through a memory BIO. The checked OpenSSL failures throw
 * runtime_error through check, and the unique_ptr aliases free keys and certificates as the
 * exception unwinds.
 */
#include "marketsim/certificates.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace marketsim {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("marketsim certificates: ") + what);
    }
}

KeyPtr makeKey() {
    // Each call makes a new key, so the certificates differ from one run to the next.
    KeyPtr key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    check(key != nullptr, "EC key generation failed");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Linking issuer and subject lets "hash" and "keyid:always" be worked out from the two
    // certificates without a config database.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "bad extension");
    check(X509_add_ext(cert, extension, -1) == 1, "cannot add extension");
    X509_EXTENSION_free(extension);
}

CertPtr makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey) {
    CertPtr cert(X509_new(), &X509_free);
    check(cert != nullptr, "X509_new failed");
    // Version value 2 means X.509 v3, which is required for the extensions added below.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "no random bytes");
    // Clearing the top bit keeps the 128-bit serial a positive DER INTEGER.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    // a day of slack for clocks that differ between client and server
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 3600);
    // The certificate is valid from one day back until 365 days ahead.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("marketsim"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // With no issuer the certificate names itself as issuer and is signed with its own key.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (issuer == nullptr) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // The server certificate's authority key identifier copies this identifier from the CA, so
        // the CA must carry it.
        addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name,
                     "DNS:*.sim.test,DNS:sim.test,DNS:localhost,IP:127.0.0.1");
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    }
    // The server is signed with the CA's key and the CA with its own, using SHA-256 in both cases.
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing failed");
    return cert;
}

std::string toPem(int (*write)(BIO*, void*), void* object) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    check(bio != nullptr && write(bio.get(), object) == 1, "PEM encoding failed");
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    // The data points into the BIO's buffer, so it is copied into the string before the BIO is
    // freed.
    return std::string(data, static_cast<std::size_t>(size));
}

int writeCert(BIO* bio, void* cert) {
    return PEM_write_bio_X509(bio, static_cast<X509*>(cert));
}

int writeKey(BIO* bio, void* key) {
    return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(key), nullptr, nullptr, 0, nullptr, nullptr);
}

} // namespace

Certificates makeCertificates() {
    KeyPtr caKey = makeKey();
    CertPtr ca = makeCert(caKey.get(), "marketsim test CA", nullptr, nullptr);
    KeyPtr serverKey = makeKey();
    CertPtr server = makeCert(serverKey.get(), "sim.test", ca.get(), caKey.get());
    // The CA key is freed when this returns, so no further certificate can be signed by this CA.
    return Certificates{toPem(&writeCert, ca.get()), toPem(&writeCert, server.get()),
                        toPem(&writeKey, serverKey.get())};
}

} // namespace marketsim
