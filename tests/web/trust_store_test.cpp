#include "marketsim/server.h"
#include "support/temp_dir.h"
#include "web/trust_store.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace
