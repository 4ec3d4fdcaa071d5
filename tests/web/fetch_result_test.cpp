/*
 * Checks the typed form of each operation: the failure kind, status, body and host, and the line
 * describeFailure builds for a log. operations() lists the four Result operations so that every
 * case runs through each of them. FetchResultKinds can switch the trusted CA and adds a name that
 * the certificate does not cover. Cancellation uses a CancelToken made current on the calling
 * thread by a CancelScope, and is tested both before sending and during a wait.
 */
#include "fetch_sim.h"
#include "web/cancel_scope.h"

#include <functional>
#include <future>

// Typed results: every operation names why an exchange gave no answer, with the status and host a log line needs.
namespace {

using namespace fenwright::web;

struct Operation {
    const char* name;
    // seconds: the deadline; a short one only where the case waits for it (loading a trust store takes longer
    // than a second under the thread sanitizer)
    std::function<FetchResult(const std::string& address, int seconds)> call;
};

// The deadline for every case that is not meant to time out.
constexpr int kGenerous = 30;

// Each operation; fetchPageCom reads 1 second as "keep the defaults", so its shortest deadline is 2.
const std::vector<Operation>& operations() {
    static const std::vector<Operation> table = {
        {"fetchPageResult",
         [](const std::string& a, int seconds) { return fetchPageResult({.url = a, .timeoutSeconds = seconds}); }},
        {"fetchPageExResult",
         [](const std::string& a, int seconds) { return fetchPageExResult({.url = a, .timeoutSeconds = seconds}); }},
        {"fetchPageComResult",
         [](const std::string& a, int seconds) {
             // std::max raises a 1 second request to 2, so the timeout case still gives
             // fetchPageCom a real deadline.
             return fetchPageComResult({.url = a, .timeoutSeconds = std::max(seconds, 2)});
         }},
        {"fetchPageComBasicResult",
         [](const std::string& a, int seconds) {
             return fetchPageComBasicResult({.url = a, .timeoutSeconds = std::max(seconds, 2)});
         }},
    };
    return table;
}

class FetchResultKinds : public FetchSim {
protected:
    // The simulator's names, plus one that reaches it under a name its certificate does not cover.
    void trust(bool simulatorCa) {
        std::vector<std::string> resolve = server().resolveEntries();
        resolve.push_back("wrong-name.test:" + port() + ":127.0.0.1");
        // An empty CA path leaves the simulator's authority untrusted, which gives the Tls cases.
        setNetConfig({simulatorCa ? server().caFile().string() : std::string(), resolve});
    }
};

TEST_F(FetchResultKinds, EachOperationNamesTheCauseStatusAndHost) {
    canned("item.sim.test", "/ok", body("fine"));
    marketsim::CannedResponse missing = body("missing page");
    missing.status = 404;
    canned("item.sim.test", "/missing", missing);
    marketsim::CannedResponse broken = body("server broke");
    broken.status = 500;
    canned("item.sim.test", "/broken", broken);
    marketsim::CannedResponse silent;
    silent.neverAnswer = true;
    canned("item.sim.test", "/silent", silent);
    marketsim::CannedResponse closing;
    closing.closeWithoutAnswer = true;
    canned("item.sim.test", "/close", closing);
    const std::string refusedPort = std::to_string(refusingPort());

    struct Case {
        const char* name;
        std::string address;
        bool simulatorCa;
        bool cancelled;
        FetchFailure failure;
        int status;
        std::string body;
        std::string line; // describeFailure's text
    };
    // An HttpError still carries the status and body of the error page; only the None cases leave
    // the line empty.
    const std::vector<Case> cases = {
        {"answered", url("item.sim.test", "/ok"), true, false, FetchFailure::None, 200, "fine", ""},
        {"answered over https", url("item.sim.test", "/ok", true), true, false, FetchFailure::None, 200, "fine", ""},
        {"not found", url("item.sim.test", "/missing"), true, false, FetchFailure::HttpError, 404, "missing page",
         "服务器返回错误404：item.sim.test"},
        {"server error", url("item.sim.test", "/broken"), true, false, FetchFailure::HttpError, 500, "server broke",
         "服务器返回错误500：item.sim.test"},
        {"refused", "http://127.0.0.1:" + refusedPort + "/", true, false, FetchFailure::Refused, 0, "",
         "连接被拒绝：127.0.0.1"},
        {"never answers", url("item.sim.test", "/silent"), true, false, FetchFailure::Timeout, 0, "",
         "连接超时：item.sim.test"},
        {"untrusted certificate authority", url("item.sim.test", "/ok", true), false, false, FetchFailure::Tls, 0, "",
         "安全连接失败（证书不受信任或握手出错）：item.sim.test"},
        {"certificate for another name", "https://wrong-name.test:" + port() + "/ok", true, false, FetchFailure::Tls, 0,
         "", "安全连接失败（证书不受信任或握手出错）：wrong-name.test"},
        {"closed without an answer", url("item.sim.test", "/close"), true, false, FetchFailure::Other, 0, "",
         "网络错误：item.sim.test"},
        {"cancelled before sending", url("item.sim.test", "/ok"), true, true, FetchFailure::Cancelled, 0, "",
         "请求已取消：item.sim.test"},
    };
    for (const Operation& operation : operations()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(operation.name) + ": " + c.name);
            // Trust is set again for every case so that the untrusted case does not carry into the
            // next one.
            trust(c.simulatorCa);
            CancelToken token;
            if (c.cancelled) {
                token.cancel();
            }
            // The scope makes the token current for this call; a token cancelled beforehand gives
            // Cancelled with status 0 and no body.
            const CancelScope scope(token);
            // Only the timeout case gets 1 second, which the Com operations raise to 2.
            const FetchResult result = operation.call(c.address, c.failure == FetchFailure::Timeout ? 1 : kGenerous);
            EXPECT_EQ(result.failure, c.failure);
            EXPECT_EQ(result.ok(), c.failure == FetchFailure::None);
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(result.body, c.body);
            EXPECT_EQ(describeFailure(result), c.line);
        }
    }
    EXPECT_TRUE(exchangesWoundDown());
}

TEST_F(FetchResultKinds, RequestsThatNeverGoOutAreOtherFailuresNamingTheAddress) {
    const std::string malformed = "http://item.sim.test:99999999/";
    for (const Operation& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const FetchResult result = operation.call(malformed, kGenerous);
        EXPECT_EQ(result.failure, FetchFailure::Other);
        // The line names the whole malformed address.
        EXPECT_EQ(describeFailure(result), "网络错误：" + malformed);
    }
    const FetchResult blank = fetchPageResult({.url = "  "});
    EXPECT_EQ(blank.failure, FetchFailure::Other);
    // With no address, the line ends in a fixed placeholder instead.
    EXPECT_EQ(describeFailure(blank), "网络错误：（无地址）");
    const FetchResult put = fetchPageExResult({.url = url("item.sim.test", "/ok"), .method = "PUT"});
    EXPECT_EQ(put.failure, FetchFailure::Other);
    // The PUT is refused before anything is sent, yet the result still names its host.
    EXPECT_EQ(put.host, "item.sim.test");
    EXPECT_TRUE(server().requests().empty());
}

class ConcurrentFetchResult : public FetchSim {};

TEST_F(ConcurrentFetchResult, ACancelDuringTheWaitIsCancelledNotATimeout) {
    marketsim::CannedResponse silent;
    silent.neverAnswer = true;
    canned("item.sim.test", "/silent", silent);
    const CancelToken token;
    auto pending = std::async(std::launch::async, [&] {
        const CancelScope scope(token);
        return fetchPageResult({.url = url("item.sim.test", "/silent"), .timeoutSeconds = 60});
    });
    // Polls until the simulator has recorded the request, so the cancel arrives during the wait
    // and not before sending.
    while (requestsTo("/silent").empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    token.cancel();
    // The 5 second bound, set against the 60 second deadline, shows that the cancel ended the
    // wait.
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const FetchResult result = pending.get();
    EXPECT_EQ(result.failure, FetchFailure::Cancelled);
    EXPECT_EQ(result.host, "item.sim.test");
}

TEST_F(FetchResultKinds, TheRequestConversionAppliesToAnErrorPageToo) {
    marketsim::CannedResponse missing = body(utf8(u8"找不到宝贝"));
    missing.status = 404;
    canned("mdetail.sim.test", "/gone", missing);
    const FetchResult result =
        fetchPageResult({.url = url("mdetail.sim.test", "/gone"), .conversion = BodyConversion::Utf8ToGbk});
    EXPECT_EQ(result.failure, FetchFailure::HttpError);
    // The 404 page is converted like a success body, so it equals the GBK literal.
    EXPECT_EQ(result.body, "找不到宝贝");
    EXPECT_EQ(fetchPage({.url = url("mdetail.sim.test", "/gone"), .conversion = BodyConversion::Utf8ToGbk}),
              "找不到宝贝")
        << "the plain operation still gives the page";
}

} // namespace
