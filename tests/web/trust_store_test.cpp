/*
 * Builds trust stores with makeTrustStore from a bundle path and a SystemCertificates loader,
 * given here as a parsing function. It then verifies server certificates through them the way a
 * handshake would. Test certificates come from the simulator: two independent CAs, each with a
 * server certificate it signed. Each case can therefore put the signing CA in the bundle, in the
 * system set, in both or in neither.
 */
#include "marketsim/certificates.h"
#include "marketsim/server.h"
#include "support/temp_dir.h"
#include "web/trust_store.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The trust of https exchanges: the extra CA bundle named by the settings (only a regular PEM file of bounded size
// is read, and nothing the setting can name makes the first https request wait) and the system's certificates,
// which only a chain the bundle does not vouch for waits for.
namespace {

using namespace fenwright::web;
using fenwright::testsupport::TempDir;
using namespace std::chrono_literals;

// A bundle path that must yield no extra PEM. make creates the file, if any, in the given folder
// and returns the path to use as the setting.
struct BadBundle {
    const char* name;
    std::function<std::string(const TempDir&)> make; // returns the caFile setting
};

TEST(TrustStoreBundle, NamesThatAreNoBundleAddNothingAndNeverBlock) {
    const BadBundle cases[] = {
        {"fifo",
         [](const TempDir& dir) {
             // Opening a FIFO for reading blocks until a writer appears, so a reader that does not
             // check the file type would hang here.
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
             // Grows the empty file to one byte past kMaxExtraPemBytes.
             std::filesystem::resize_file(path, kMaxExtraPemBytes + 1);
             return path.string();
         }},
    };
    for (const BadBundle& bad : cases) {
        SCOPED_TRACE(bad.name);
        TempDir dir;
        const std::string file = bad.make(dir);
        // The store is built on another thread with no system source, so a hang shows up as a
        // timeout instead of stopping the test.
        auto made = std::async(std::launch::async, [&file] { return makeTrustStore(file, nullptr); });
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
        // The store may be null for these names; when one is made, it must carry no extra PEM.
        if (trust) {
            EXPECT_TRUE(trust->extraPem().empty());
        }
    }
}

TEST(TrustStoreBundle, RegularPemFileIsTrustedAndHandedOnAsRead) {
    marketsim::Server server;
    server.start();
    // The simulator's own CA file serves as the good bundle, and the store must hand back exactly
    // its bytes.
    const std::string pem = TempDir::readFile(server.caFile());
    ASSERT_NE(pem.find("BEGIN CERTIFICATE"), std::string::npos);
    const std::shared_ptr<const TrustStore> trust = makeTrustStore(server.caFile().string(), nullptr);
    ASSERT_TRUE(trust);
    EXPECT_EQ(trust->extraPem(), pem);
    server.stop();
}

// Two unrelated authorities, each with a server certificate it signed.
struct Authorities {
    marketsim::Certificates a = marketsim::makeCertificates();
    marketsim::Certificates b = marketsim::makeCertificates();
};

// Parses every PEM certificate in the text, in order, into a stack that frees them along with
// itself. Reading stops at the first block that does not parse, and empty text gives an empty
// stack.
std::shared_ptr<STACK_OF(X509)> certificatesOf(const std::string& pem) {
    std::shared_ptr<STACK_OF(X509)> stack(sk_X509_new_null(),
                                          [](STACK_OF(X509) * s) { sk_X509_pop_free(s, X509_free); });
    // The memory BIO reads pem in place, so pem must stay alive until the loop ends.
    std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    while (X509* certificate = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
        sk_X509_push(stack.get(), certificate);
    }
    return stack;
}

// Makes a system source whose loader parses a copy of pem. An empty pem gives a system with no
// certificates.
std::shared_ptr<SystemCertificates> systemOf(std::string pem) {
    return std::make_shared<SystemCertificates>([pem] { return certificatesOf(pem); }, std::string());
}

struct Verdict {
    // The result stays -1 when verifyServer could not set up a verification at all.
    int result = -1;
    int error = X509_V_OK;
};

// Verifies the server certificate of serverPem the way a TLS handshake asks the trust to.
Verdict verifyServer(const TrustStore& trust, const std::string& serverPem) {
    const std::shared_ptr<STACK_OF(X509)> server = certificatesOf(serverPem);
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(), X509_STORE_CTX_free);
    // Only a PEM holding exactly one certificate is verified, and no untrusted intermediates are
    // passed in.
    if (sk_X509_num(server.get()) != 1 ||
        X509_STORE_CTX_init(context.get(), trust.store(), sk_X509_value(server.get(), 0), nullptr) != 1) {
        return {};
    }
    // Applies OpenSSL's ssl_server parameters, the checks a TLS client makes of a server
    // certificate.
    X509_STORE_CTX_set_default(context.get(), "ssl_server");
    // Going through the trust's verify uses its own lookup, including any wait for the system
    // certificates.
    const int result = trust.verify(context.get());
    return {result, X509_STORE_CTX_get_error(context.get())};
}

TEST(TrustStoreVerify, ChainIsTrustedWhenTheBundleOrTheSystemVouchesForIt) {
    const Authorities authorities;
    struct Case {
        const char* name;
        const std::string* bundle; // the extra bundle's PEM; none when null
        const std::string* system;
        int result;
        int error;
    };
    const std::string* a = &authorities.a.caPem;
    const std::string* b = &authorities.b.caPem;
    // The server certificate is always a's. It is trusted whenever a's CA sits in the bundle or
    // the system set, and otherwise fails for want of an issuer.
    const Case cases[] = {
        {"the bundle's", a, nullptr, 1, X509_V_OK},
        {"the system's, with another bundle", b, a, 1, X509_V_OK},
        {"the system's, without a bundle", nullptr, a, 1, X509_V_OK},
        {"neither's", b, nullptr, 0, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
        {"nothing trusted", nullptr, b, 0, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // An empty path means no bundle.
        const std::string bundle = c.bundle ? dir.writeFile("ca.pem", *c.bundle).string() : std::string();
        const auto trust = makeTrustStore(bundle, systemOf(c.system ? *c.system : std::string()));
        ASSERT_TRUE(trust);
        const Verdict verdict = verifyServer(*trust, authorities.a.serverCertPem);
        EXPECT_EQ(verdict.result, c.result);
        EXPECT_EQ(verdict.error, c.error) << X509_verify_cert_error_string(verdict.error);
    }
}

// The system's certificates take tens of milliseconds to parse: a server the settings' bundle vouches for is
// trusted without waiting for them, any other waits until they are in.
TEST(TrustStoreVerify, OnlyAChainTheBundleDoesNotVouchForWaitsForTheSystemCertificates) {
    const Authorities authorities;
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const std::string systemPem = authorities.b.caPem;
    // The loader reports that it has started, then blocks until release is set, so the system
    // certificates stay unavailable for as long as the test needs.
    auto system = std::make_shared<SystemCertificates>(
        [&entered, released, systemPem] {
            entered.set_value();
            released.wait();
            return certificatesOf(systemPem);
        },
        std::string());
    TempDir dir;
    const auto trust = makeTrustStore(dir.writeFile("ca.pem", authorities.a.caPem).string(), system);
    ASSERT_TRUE(trust);
    std::thread parser([&system] { system->certificates(); });
    // Waiting here makes sure loading is under way, so the verifications below meet it in
    // progress.
    entered.get_future().wait();

    // The bundle vouches for a's chain, so its verification must finish while the loader is still
    // blocked.
    auto bundles = std::async(std::launch::async, [&] { return verifyServer(*trust, authorities.a.serverCertPem); });
    const bool bundleAtOnce = bundles.wait_for(10s) == std::future_status::ready;
    // b's chain needs the system's CA, so its verification must still be pending right after it
    // starts.
    auto systems = std::async(std::launch::async, [&] { return verifyServer(*trust, authorities.b.serverCertPem); });
    const bool systemWaited = systems.wait_for(0s) == std::future_status::timeout;
    // Releasing the loader lets the waiting verification finish, and both verifications must then
    // succeed.
    release.set_value();
    parser.join();
    EXPECT_TRUE(bundleAtOnce) << "a chain of the bundle waited for the system's certificates";
    EXPECT_TRUE(systemWaited);
    EXPECT_EQ(bundles.get().result, 1);
    EXPECT_EQ(systems.get().result, 1);
}

// Handshakes on many threads share one trust while the system's certificates join it.
TEST(ConcurrentTrustStore, HandshakesOfBothKindsShareOneTrustWhileTheSystemCertificatesJoinIt) {
    const Authorities authorities;
    TempDir dir;
    const auto trust =
        makeTrustStore(dir.writeFile("ca.pem", authorities.a.caPem).string(), systemOf(authorities.b.caPem));
    ASSERT_TRUE(trust);
    std::atomic<int> trusted{0};
    std::vector<std::thread> threads;
    constexpr int kThreads = 6;
    constexpr int kRounds = 10;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Even threads verify a's server, trusted through the bundle; odd threads verify b's,
            // which needs the system certificates.
            const std::string& server = t % 2 == 0 ? authorities.a.serverCertPem : authorities.b.serverCertPem;
            for (int round = 0; round < kRounds; ++round) {
                trusted += verifyServer(*trust, server).result == 1 ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // All 6 × 10 = 60 verifications must succeed.
    EXPECT_EQ(trusted.load(), kThreads * kRounds);
}

} // namespace
