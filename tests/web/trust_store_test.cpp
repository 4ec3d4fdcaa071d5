#include "marketsim/certificates.h"
#include "marketsim/server.h"
#include "support/temp_dir.h"
#include "web/trust_store.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The extra CA bundle named by the settings: only a regular PEM file of bounded size is read, and nothing the
// setting can name makes the first https request wait.
namespace {

using namespace fenwright::web;
using fenwright::testsupport::TempDir;
using namespace std::chrono_literals;

struct BadBundle {
    const char* name;
    std::function<std::string(const TempDir&)> make; // returns the caFile setting
};

TEST(TrustStoreBundle, NamesThatAreNoBundleAddNothingAndNeverBlock) {
    const BadBundle cases[] = {
        {"fifo",
         [](const TempDir& dir) {
             const auto path = dir / "ca.pem";
             ::mkfifo(path.c_str(), 0600);
             return path.string();
         }},
        {"folder", [](const TempDir& dir) { return (dir / "").string(); }},
        {"missing", [](const TempDir& dir) { return (dir / "none.pem").string(); }},
        {"not pem", [](const TempDir& dir) { return dir.writeFile("ca.pem", "just some notes\n").string(); }},
        {"over the bound",
         [](const TempDir& dir) {
             const auto path = dir.writeFile("ca.pem", "");
             std::filesystem::resize_file(path, kMaxExtraPemBytes + 1);
             return path.string();
         }},
    };
    for (const BadBundle& bad : cases) {
        SCOPED_TRACE(bad.name);
        TempDir dir;
        const std::string file = bad.make(dir);
        auto made = std::async(std::launch::async, [&file] { return makeTrustStore(file); });
        const bool finished = made.wait_for(10s) == std::future_status::ready;
        EXPECT_TRUE(finished) << "makeTrustStore waited on " << file;
        if (!finished) {
            // let a reader stuck on the FIFO see its end, so the test can go on
            const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        }
        const std::shared_ptr<const TrustStore> trust = made.get();
        if (trust) {
            EXPECT_TRUE(trust->extraPem.empty());
        }
    }
}

TEST(TrustStoreBundle, RegularPemFileIsTrustedAndHandedOnAsRead) {
    marketsim::Server server;
    server.start();
    const std::string pem = TempDir::readFile(server.caFile());
    ASSERT_NE(pem.find("BEGIN CERTIFICATE"), std::string::npos);
    const std::shared_ptr<const TrustStore> trust = makeTrustStore(server.caFile().string());
    ASSERT_TRUE(trust);
    EXPECT_EQ(trust->extraPem, pem);
    server.stop();
}

// The server certificate of `made` is trusted by a store loaded from these system places.
bool storeTrusts(const std::string& bundle, const std::string& folder, const marketsim::Certificates& made) {
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
    loadSystemCertificates(store.get(), bundle, folder);
    BIO* in = BIO_new_mem_buf(made.serverCertPem.data(), static_cast<int>(made.serverCertPem.size()));
    std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_bio_X509(in, nullptr, nullptr, nullptr), X509_free);
    BIO_free(in);
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> check(X509_STORE_CTX_new(), X509_STORE_CTX_free);
    return cert && X509_STORE_CTX_init(check.get(), store.get(), cert.get(), nullptr) == 1 &&
           X509_verify_cert(check.get()) == 1;
}

// The name OpenSSL looks a CA up by in a hashed folder.
std::string hashedName(const std::string& caPem) {
    BIO* in = BIO_new_mem_buf(caPem.data(), static_cast<int>(caPem.size()));
    X509* ca = PEM_read_bio_X509(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    char name[32];
    std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(ca));
    X509_free(ca);
    return name;
}

// The system's hashed folder serves alone, looked up certificate by certificate, when it names as many
// certificates as the bundle holds; otherwise the bundle is parsed and the folder serves beside it.
TEST(TrustStoreSystem, TheHashedFolderServesAloneOnlyWhenItCoversTheBundle) {
    const marketsim::Certificates a = marketsim::makeCertificates();
    const marketsim::Certificates b = marketsim::makeCertificates();
    const marketsim::Certificates c = marketsim::makeCertificates();
    struct Case {
        const char* name;
        std::vector<const marketsim::Certificates*> inBundle;
        std::vector<const marketsim::Certificates*> inFolder;
        bool folderExists;
        bool trustsA, trustsB, trustsC;
    };
    const Case cases[] = {
        {"folder covers the bundle", {&a}, {&b}, true, false, true, false},
        {"folder without hashed names", {&a}, {}, true, true, false, false},
        // (the simulator's authorities share one name, so the folder here holds one the bundle holds too)
        {"folder names fewer", {&a, &c}, {&a}, true, true, false, true},
        {"no folder", {&a}, {}, false, true, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        std::string bundle;
        for (const marketsim::Certificates* ca : test.inBundle) {
            bundle += ca->caPem;
        }
        const std::string bundleFile = dir.writeFile("bundle.crt", bundle).string();
        const auto folder = dir / "certs";
        if (test.folderExists) {
            std::filesystem::create_directories(folder);
            dir.writeFile("certs/README", "not a certificate\n");
            for (const marketsim::Certificates* ca : test.inFolder) {
                dir.writeFile("certs/" + hashedName(ca->caPem), ca->caPem);
            }
        }
        EXPECT_EQ(storeTrusts(bundleFile, folder.string(), a), test.trustsA);
        EXPECT_EQ(storeTrusts(bundleFile, folder.string(), b), test.trustsB);
        EXPECT_EQ(storeTrusts(bundleFile, folder.string(), c), test.trustsC);
    }
}

} // namespace
