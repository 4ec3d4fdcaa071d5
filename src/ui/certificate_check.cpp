/*
 * Checks with OpenSSL whether a server's certificate chain, given as Qt certificates, verifies
 * against the certificates of one PEM file and matches a host name. Each Qt certificate is turned
 * into an OpenSSL X509 through its DER bytes. The first becomes the leaf, and the rest go into an
 * untrusted intermediates stack. A fresh store filled only from the PEM file provides the trust
 * anchors, so the system store plays no part. Every OpenSSL object is held by a unique_ptr with a
 * matching deleter, so each early return frees whatever was already built.
 */
#include "ui/certificate_check.h"

#include "app/file_io.h"
#include "web/trust_store.h"

#include <memory>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace fenwright::ui {

namespace {

// Deleters for unique_ptr, one per OpenSSL type, each calling that type's own free function.
struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct ContextFree {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
// Frees the stack and also each certificate pushed onto it, because sk_X509_push hands its
// certificates to the stack.
struct StackFree {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};

// Parses the DER bytes and returns null when they don't parse. The caller then fails the whole
// check for the leaf, or skips that certificate for an intermediate.
X509* fromQt(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return d2i_X509(nullptr, &bytes, der.size());
}

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// Adds every certificate of the PEM text; false when it holds none.
bool addPemCertificates(X509_STORE* store, const std::string& pem) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) {
        return false;
    }
    int added = 0;
    // Only adds that return 1 are counted. The loop's own reference is freed after the add, so the
    // store keeps its own.
    while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        added += X509_STORE_add_cert(store, certificate) == 1 ? 1 : 0;
        X509_free(certificate);
    }
    // the read that ends the loop leaves "no start line" on this thread's error queue
    ERR_clear_error();
    // False both for text that holds no certificate and for one whose certificates were all
    // refused by the store.
    return added > 0;
}

} // namespace

// An empty chain, CA file name or host fails at once, before any OpenSSL object is made.
bool chainsToCaFile(const QList<QSslCertificate>& chain, const QString& host, const std::string& caFile) {
    if (chain.isEmpty() || caFile.empty() || host.isEmpty()) {
        return false;
    }
    std::unique_ptr<X509, X509Free> leaf(fromQt(chain.front()));
    std::unique_ptr<STACK_OF(X509), StackFree> intermediates(sk_X509_new_null());
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
    if (!leaf || !intermediates || !store || !context) {
        return false;
    }
    // Intermediates start at index 1, after the leaf. One that fails to parse is left out rather
    // than failing the check, so verification can still find a path without it.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (X509* certificate = fromQt(chain[i])) {
            sk_X509_push(intermediates.get(), certificate);
        }
    }
    // read like the transports read it: a regular file of bounded size, so a FIFO named there never blocks
    const app::FileContent pem = app::readFileBytes(caFile, web::kMaxExtraPemBytes);
    if (pem.state != app::FileReadState::read || !addPemCertificates(store.get(), pem.bytes)) {
        return false;
    }
    if (X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1) {
        return false;
    }
    const QByteArray hostName = host.toUtf8();
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
    // With the host set on the context's parameters, X509_verify_cert also fails when the leaf
    // does not name host, so one call checks both the chain and the name.
    X509_VERIFY_PARAM_set1_host(param, hostName.constData(), static_cast<std::size_t>(hostName.size()));
    return X509_verify_cert(context.get()) == 1;
}

} // namespace fenwright::ui
