#include "ui/certificate_check.h"

#include <memory>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace fenwright::ui {

namespace {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct ContextFree {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
struct StackFree {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};

X509* fromQt(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return d2i_X509(nullptr, &bytes, der.size());
}

} // namespace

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
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (X509* certificate = fromQt(chain[i])) {
            sk_X509_push(intermediates.get(), certificate);
        }
    }
    if (X509_STORE_load_file(store.get(), caFile.c_str()) != 1) {
        return false;
    }
    if (X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1) {
        return false;
    }
    const QByteArray hostName = host.toUtf8();
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set1_host(param, hostName.constData(), static_cast<std::size_t>(hostName.size()));
    return X509_verify_cert(context.get()) == 1;
}

} // namespace fenwright::ui
