/*
 * Drives PictureSpaceClient against the simulated server and checks what actually arrived there:
 * uploads with their retry and per-worker spacing, the protection check with its shared publish
 * item id, deletion, folder listing, the cookies each request carries, and which upload answers
 * are accepted. Tests read the server's request log through requestsTo and header, and its stored
 * pictures through space(). Tests that loop over cases call clearRequests first, so that request
 * counts belong to one case only. The concurrent fixtures run two threads on one client or on one
 * shared PublishItemId.
 */
#include "media/picture_folders.h"
#include "media/picture_space_cookies.h"
#include "media/picture_upload.h"
#include "picture_space_sim.h"

#include <algorithm>
#include <thread>

namespace {

using namespace fenwright::media;
using namespace std::chrono_literals;

// Uploads and deletes both go to this path and differ only in the cmd query, so
// requestsTo(kUploadPath) counts both of them.
const std::string kUploadPath = "/redaction/redaction/json.json";

using PictureSpaceUpload = PictureSpaceSim;

// The answer's size "6" is the byte length of the image "\xFF\xD8jpeg": two bytes plus the four
// letters.
TEST_F(PictureSpaceUpload, SendsTheBodyAndHeadersInOrderOverHttpsAndReadsTheAnswer) {
    PictureSpaceClient client(hosts(), nullptr);
    const UploadAnswer answer = client.uploadPicture(session, "\xFF\xD8jpeg", "0", 1);
    const auto stored = space().pictures();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(answer.pictureId, stored[0].id);
    EXPECT_EQ(answer.size, "6");
    EXPECT_EQ(answer.address, sim.server().baseUrl("img.sim.test") + "/imgextra/space/" + stored[0].fileName);

    const auto sent = requestsTo(kUploadPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].tls);
    EXPECT_EQ(sent[0].target, "/redaction/redaction/json.json?cmd=json_file_upload&_input_charset=UTF-8"
                              "&_output_charset=UTF-8&source=tadget");
    EXPECT_EQ(sent[0].body, uploadBody("\xFF\xD8jpeg", session, "0"));
    // The Host line is dropped, so the comparison below covers every other header line in its
    // exact order.
    std::vector<std::string> lines;
    for (const std::string& line : sent[0].headerLines) {
        if (line.rfind("Host: ", 0) != 0) {
            lines.push_back(line);
        }
    }
    const std::string port = std::to_string(sim.server().port());
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "User-Agent: Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                  "Chrome/31.0.1650.63 Safari/537.36 TheWorld 6",
                  "content-type: " + uploadContentType(),
                  "Referer: http://img01.sim.test:" + port + "/tps/i3/T1yENEFd8fXXXtxVjX.swf",
                  "Cookie: lgc=a; cookie2=simsession7", "Content-Length: " + std::to_string(sent[0].body.size())}));
}

TEST_F(PictureSpaceUpload, RefererNamesAnotherCdnHostForWorkerTwoAndNoneForOthers) {
    PictureSpaceClient client(hosts(), nullptr);
    client.uploadPicture(session, "a", "0", 2);
    client.uploadPicture(session, "b", "0", 0);
    const auto sent = requestsTo(kUploadPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(header(sent[0], "Referer"),
              "http://img02.sim.test:" + std::to_string(sim.server().port()) + "/tps/i3/T1yENEFd8fXXXtxVjX.swf");
    EXPECT_EQ(header(sent[1], "Referer"), "<none>");
}

TEST_F(PictureSpaceUpload, AnAnswerWithoutAddressIsRetriedExactlyOnce) {
    struct Case {
        int omitted;
        std::size_t requests;
        bool addressed;
    };
    // omitted is how many upcoming answers lack an address. With 0 there is one request. With 1 a
    // second request brings the address. With 2 both answers lack it and no third request follows.
    for (const Case& c : {Case{0, 1, true}, Case{1, 2, true}, Case{2, 2, false}}) {
        SCOPED_TRACE(c.omitted);
        sim.server().clearRequests();
        space().omitAddressOfNext(c.omitted);
        PictureSpaceClient client(hosts(), nullptr);
        const UploadAnswer answer = client.uploadWithRetry(session, "mobile", "620", 1);
        EXPECT_EQ(requestsTo(kUploadPath).size(), c.requests);
        EXPECT_EQ(!answer.address.empty(), c.addressed);
        // A picture id comes back even when the address is missing.
        EXPECT_FALSE(answer.pictureId.empty());
    }
}

TEST_F(PictureSpaceUpload, RefusedLoggedOutOrUnusableFolderGivesEmptyParts) {
    struct Case {
        const char* name;
        fenwright::model::PictureSpaceSession session;
        bool loggedIn;
        bool refuse;
        std::size_t requests;
    };
    // A logged-out session and a refused upload still send one request each. A folder id
    // containing CRLF sends nothing.
    const Case cases[] = {
        {"logged out", {"lgc=a", "1002", false, false}, false, false, 1},
        {"refused", {"cookie2=simsession7", "1002", false, false}, true, true, 1},
        {"folder id that is no token", {"cookie2=simsession7", "1002\r\n--x", false, false}, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.server().clearRequests();
        logIn(c.loggedIn);
        space().setRefuseUploads(c.refuse);
        PictureSpaceClient client(hosts(), nullptr);
        // text() joins id, size and address with commas, so ",," means all three parts are empty.
        EXPECT_EQ(client.uploadPicture(c.session, "x", "0", 1).text(), ",,");
        EXPECT_EQ(requestsTo(kUploadPath).size(), c.requests);
    }
    EXPECT_TRUE(space().pictures().empty());
}

TEST_F(PictureSpaceUpload, AnUploadWithoutAnswerSaysWhyAndOneWithAnAnswerDoesNot) {
    // Port 9 on the loopback address is expected to refuse, so the answer has empty parts and a
    // failure text that names the host.
    PictureSpaceClient silent({"http://127.0.0.1:9", "", ""}, nullptr);
    const UploadAnswer unanswered = silent.uploadPicture(session, "x", "0", 1);
    EXPECT_EQ(unanswered.text(), ",,");
    EXPECT_EQ(unanswered.failure, "连接被拒绝：127.0.0.1");
    PictureSpaceClient client(hosts(), nullptr);
    logIn(false);
    // A logged-out upload also has empty parts, but because the server did answer, failure stays
    // empty.
    EXPECT_EQ(client.uploadPicture({"lgc=a", "1002", false, false}, "x", "0", 1).failure, "");
}

TEST_F(PictureSpaceUpload, ConsecutiveUploadsOfOneWorkerAreSpacedEvenWhenAStopEndsTheWait) {
    PictureSpaceClient client(hosts(), nullptr);
    client.uploadPicture(session, "a", "0", 1);
    const auto before = std::chrono::steady_clock::now();
    // The stop callback returns true, so the wait for worker 1's spacing ends early instead of
    // lasting kUploadSpacing.
    client.uploadPicture(session, "b", "0", 1, [] { return true; });
    EXPECT_LT(std::chrono::steady_clock::now() - before, 400ms); // a stopped job does not wait the spacing out
}

class ConcurrentPictureSpaceUpload : public PictureSpaceSim {};

TEST_F(ConcurrentPictureSpaceUpload, EachWorkersUploadsReachTheServerAtLeast450MsApart) {
    PictureSpaceClient client(hosts(), nullptr);
    const auto uploads = [&](int worker) {
        for (int i = 0; i < 3; ++i) {
            client.uploadWithRetry(session, "w" + std::to_string(worker) + "-" + std::to_string(i), "0", worker);
        }
    };
    // Two workers make three uploads each, plus this single retry, which adds up to the 7 requests
    // asserted below.
    space().omitAddressOfNext(1); // one retry, which is spaced like any upload
    std::thread first(uploads, 1);
    std::thread second(uploads, 2);
    first.join();
    second.join();
    const auto sent = requestsTo(kUploadPath);
    ASSERT_EQ(sent.size(), 7u);
    // Requests are grouped by their Referer host, img01 for worker 1 and img02 for worker 2, and
    // the gaps are measured on the server's receive times.
    for (const char* host : {"img01", "img02"}) {
        std::vector<std::chrono::steady_clock::time_point> arrivals;
        for (const auto& request : sent) {
            if (header(request, "Referer").find(host) != std::string::npos) {
                arrivals.push_back(request.receivedAt);
            }
        }
        // Each worker has at least its own three uploads. The retry lands on whichever worker drew
        // the answer without an address.
        ASSERT_GE(arrivals.size(), 3u) << host;
        for (std::size_t i = 1; i < arrivals.size(); ++i) {
            EXPECT_GE(arrivals[i] - arrivals[i - 1], PictureSpaceClient::kUploadSpacing) << host << " upload " << i;
        }
    }
}

using PictureSpaceProtection = PictureSpaceSim;

TEST_F(PictureSpaceProtection, PublishItemIdIsFetchedOncePerRunAndPassDecides) {
    space().protectContent("guarded");
    PictureSpaceClient uploader(hosts(), nullptr);
    const UploadAnswer free = uploader.uploadPicture(session, "free", "0", 1);
    const UploadAnswer guarded = uploader.uploadPicture(session, "guarded", "0", 2);

    // Both jobs share one PublishItemId, so the publish page is fetched once for both of them,
    // while every protection check sends its own get_data query (four here).
    auto run = std::make_shared<PublishItemId>();
    PictureSpaceClient firstJob(hosts(), run);
    PictureSpaceClient secondJob(hosts(), run);
    EXPECT_FALSE(firstJob.isProtectedPicture(session, free.address));
    EXPECT_TRUE(firstJob.isProtectedPicture(session, guarded.address));
    // An address the simulator does not know counts as protected.
    EXPECT_TRUE(secondJob.isProtectedPicture(session, "http://img.sim.test/unknown.jpg"));
    EXPECT_FALSE(secondJob.isProtectedPicture(session, free.address));

    const auto publish = requestsTo("/auction/publish/publish.htm");
    ASSERT_EQ(publish.size(), 1u);
    EXPECT_TRUE(publish[0].tls);
    EXPECT_TRUE(publish[0].body.ends_with("&_tb_token_="));
    const auto queries = requestsTo("/auction/container/get_data.htm");
    ASSERT_EQ(queries.size(), 4u);
    // pic carries only the file name, taken after the address's last slash.
    EXPECT_EQ(queries[0].body, "catId=50010850&module=imgProtect&itemId=5800012345&pos=0&pic=" +
                                   free.address.substr(free.address.rfind('/') + 1));
    EXPECT_EQ(header(queries[0], "Cookie"), "lgc=a; cookie2=simsession7");
    // the fixed lines, then what the request operation adds of its own (the Referer, the body length, the cookies)
    const std::string base = "https://publish.sim.test:" + std::to_string(sim.server().port());
    // The Host line comes first here, and the whole block is compared in order.
    EXPECT_EQ(queries[0].headerLines,
              (std::vector<std::string>{
                  "Host: publish.sim.test:" + std::to_string(sim.server().port()),
                  "Content-Type: application/x-www-form-urlencoded; charset=UTF-8",
                  "Accept: application/json, text/javascript, */*; q=0.01", "Accept-Language: zh-CN",
                  "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; rv:11.0) like Gecko",
                  "Connection: Keep-Alive",
                  "Referer: " + base + "/auction/container/get_data.htm?_input_charset=utf-8&_output_charset=utf-8",
                  "Content-Length: " + std::to_string(queries[0].body.size()), "Cookie: lgc=a; cookie2=simsession7"}));
}

// The logged-out session cannot get an item id. Both checks then report protected, and the failed
// id is not kept, so each check fetches the publish page again.
TEST_F(PictureSpaceProtection, AFailedItemIdCountsAsProtectedAndIsAskedForAgain) {
    PictureSpaceClient client(hosts(), nullptr);
    logIn(false);
    const fenwright::model::PictureSpaceSession loggedOut{"lgc=a", "1002", false, false};
    EXPECT_TRUE(client.isProtectedPicture(loggedOut, "http://img.sim.test/a.jpg"));
    EXPECT_TRUE(client.isProtectedPicture(loggedOut, "http://img.sim.test/a.jpg"));
    EXPECT_EQ(requestsTo("/auction/publish/publish.htm").size(), 2u);
}

class ConcurrentPictureSpaceProtection : public PictureSpaceSim {};

// Both threads share one PublishItemId, so only one of them fetches the publish page, and each
// thread still sends its own query.
TEST_F(ConcurrentPictureSpaceProtection, TwoWorkersAskingAtOnceFetchTheItemIdOnce) {
    PictureSpaceClient client(hosts(), std::make_shared<PublishItemId>());
    const auto query = [&] { client.isProtectedPicture(session, "http://img.sim.test/x.jpg"); };
    std::thread first(query);
    std::thread second(query);
    first.join();
    second.join();
    EXPECT_EQ(requestsTo("/auction/publish/publish.htm").size(), 1u);
    EXPECT_EQ(requestsTo("/auction/container/get_data.htm").size(), 2u);
}

using PictureSpaceDelete = PictureSpaceSim;

// The upload and the delete are the two requests to kUploadPath, and the delete is sent second.
TEST_F(PictureSpaceDelete, SendsItsHeaderBlockAndRemovesThePicture) {
    PictureSpaceClient client(hosts(), nullptr);
    const UploadAnswer answer = client.uploadPicture(session, "x", "0", 1);
    client.deletePicture(session, answer.pictureId);
    EXPECT_TRUE(space().pictures().empty());
    const auto sent = requestsTo(kUploadPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[1].tls);
    // The picture id from the upload answer goes into file_ids as it is.
    EXPECT_EQ(sent[1].target, "/redaction/redaction/json.json?cmd=json_batch_delete&file_ids=" + answer.pictureId +
                                  "&_input_charset=utf-8");
    const std::string base = "https://picture.sim.test:" + std::to_string(sim.server().port());
    EXPECT_EQ(
        sent[1].headerLines,
        (std::vector<std::string>{"Host: picture.sim.test:" + std::to_string(sim.server().port()),
                                  "Content-Type: application/x-www-form-urlencoded; charset=UTF-8",
                                  "Accept: application/json, text/javascript, */*; q=0.01",
                                  "Referer: " + base + "/redaction/manager.htm?spm=686.1000925.a1zvx.d54.FsGLd1",
                                  "Accept-Language: zh-CN", "Accept-Encoding: gzip, deflate",
                                  "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; rv:11.0) like Gecko",
                                  "Connection: Keep-Alive", "Cookie: lgc=a; cookie2=simsession7"}));
}

using PictureSpaceFolders = PictureSpaceSim;

// After the jar is cleared, the folder page is still reached, but it lists no folders and no
// cookies are read for the picture space.
TEST_F(PictureSpaceFolders, TheJarsLoginListsTheFoldersAndNoLoginListsNone) {
    fenwright::web::CookieJar::instance().clear();
    const PictureFolders loggedOut = refreshFolders(sim.roleUrl("pictureSpace"));
    EXPECT_TRUE(loggedOut.reached);
    EXPECT_TRUE(loggedOut.ids.empty());
    EXPECT_EQ(pictureSpaceCookies(sim.roleUrl("pictureSpace")), "");

    auto& jar = fenwright::web::CookieJar::instance();
    // The cookie on .other.test must not appear, because only the cookie on .sim.test applies to
    // the picture-space address.
    jar.add("cookie2", "simsession7", ".sim.test", "/", true);
    jar.add("elsewhere", "1", ".other.test");
    const PictureFolders folders = refreshFolders(sim.roleUrl("pictureSpace"));
    EXPECT_EQ(folders.ids, (std::vector<std::string>{"1001", "1002", "1003"}));
    // The third folder name keeps its "&" unescaped.
    EXPECT_EQ(folders.names, (std::vector<std::string>{"宝贝图片", "描述图片", "活动&促销"}));
    EXPECT_EQ(pictureSpaceCookies(sim.roleUrl("pictureSpace")), "cookie2=simsession7");
    // An empty address is reported as not reached.
    EXPECT_FALSE(refreshFolders("").reached);
}

} // namespace

namespace {

using PictureSpaceCookies = PictureSpaceSim;

// Every request takes the jar's cookies for its own address: a host-only cookie of the picture space and one bound to
// its /redaction path stay with the picture space, though the publish host is on the same site.
TEST_F(PictureSpaceCookies, EachRequestCarriesOnlyTheJarsCookiesForItsOwnAddress) {
    auto& jar = fenwright::web::CookieJar::instance();
    jar.add("spaceOnly", "1", "picture.sim.test", "/", false, true);
    jar.add("redactionOnly", "2", ".sim.test", "/redaction", false, true);
    jar.add("publishOnly", "3", "publish.sim.test", "/", false, true);
    const fenwright::model::PictureSpaceSession read{pictureSpaceCookies(sim.roleUrl("pictureSpace")), "1002", false,
                                                     false};
    ASSERT_NE(read.cookies.find("spaceOnly=1"), std::string::npos);
    ASSERT_NE(read.cookies.find("redactionOnly=2"), std::string::npos);
    PictureSpaceClient client(hosts(), nullptr);
    const UploadAnswer answer = client.uploadPicture(read, "x", "0", 1);
    EXPECT_FALSE(client.isProtectedPicture(read, answer.address));
    client.deletePicture(read, answer.pictureId);
    // Splits a Cookie header on "; " and sorts the pairs, so the comparison does not depend on the
    // order of the cookies.
    const auto pairs = [](const std::string& text) {
        std::vector<std::string> found;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find("; ", start), text.size());
            found.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> space = {"cookie2=simsession7", "lgc=a", "redactionOnly=2", "spaceOnly=1"};
    for (const auto& request : requestsTo(kUploadPath)) {
        EXPECT_EQ(pairs(header(request, "Cookie")), space) << request.target;
    }
    for (const char* path : {"/auction/publish/publish.htm", "/auction/container/get_data.htm"}) {
        const auto sent = requestsTo(path);
        ASSERT_EQ(sent.size(), 1u) << path;
        EXPECT_EQ(pairs(header(sent[0], "Cookie")),
                  (std::vector<std::string>{"cookie2=simsession7", "lgc=a", "publishOnly=3"}))
            << path;
    }
}

using PictureSpaceAnswers = PictureSpaceSim;

// An answer's address goes into the description as it is, so only an http or https address on the image CDN's
// domain without quotes or markup is taken; an answer past 1 MB is no answer. Neither is tried again.
TEST_F(PictureSpaceAnswers, OnlyAnAddressOnTheImageDomainIsTakenAndAHugeAnswerIsNone) {
    const std::string port = std::to_string(sim.server().port());
    // Builds a successful answer in which only fullUrl varies.
    const auto answerWith = [](const std::string& fullUrl) {
        return "{\"success\":true,\"pictureId\":\"72000009\",\"pictureCategoryId\":\"1002\",\"sizes\":5,"
               "\"sellerId\":\"2200001\",\"fullUrl\":\"" +
               fullUrl + "\",\"picDomainOption\":\"img\"}";
    };
    struct Case {
        const char* name;
        std::string body;
        bool taken;
        const char* failure; // the failure's start; nullptr when there is none
    };
    const Case cases[] = {
        {"the image host", answerWith("http://img.sim.test:" + port + "/imgextra/space/a.jpg"), true, nullptr},
        {"a host beside it, over https", answerWith("https://img01.sim.test:" + port + "/i1/a.jpg"), true, nullptr},
        {"a local file", answerWith("file:///etc/passwd"), false, "返回的图片地址不可用："},
        {"a quote with an attribute", answerWith("http://img.sim.test:" + port + "/a.jpg\" onerror=\"alert(1)"), false,
         "返回的图片地址不可用："},
        {"markup", answerWith("http://img.sim.test:" + port + "/a.jpg><script>"), false, "返回的图片地址不可用："},
        {"a script address", answerWith("javascript:alert(1)"), false, "返回的图片地址不可用："},
        {"another site", answerWith("http://evil.test/a.jpg"), false, "返回的图片地址不可用："},
        {"the site in a user name", answerWith("http://img.sim.test@evil.test/a.jpg"), false, "返回的图片地址不可用："},
        {"30 MB", answerWith(std::string(30 << 20, 'a')), false, "返回内容过大："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.server().clearRequests();
        marketsim::CannedResponse canned;
        canned.body = c.body;
        sim.server().setCanned("picture.sim.test", kUploadPath, canned);
        PictureSpaceClient client(hosts(), nullptr);
        const UploadAnswer answer = client.uploadWithRetry(session, "x", "0", 1);
        EXPECT_EQ(!answer.address.empty(), c.taken) << answer.address.substr(0, 200);
        if (c.failure == nullptr) {
            EXPECT_EQ(answer.failure, "");
        } else {
            EXPECT_TRUE(answer.failure.starts_with(c.failure)) << answer.failure;
        }
        // Exactly one request per case, because requests were cleared before each case.
        EXPECT_EQ(requestsTo(kUploadPath).size(), 1u);
    }
}

// Each upload ends at its deadline however slowly the answer trickles; after two in a row the job stops asking.
TEST_F(PictureSpaceAnswers, ATricklingPictureSpaceCostsTwoDeadlinesAndThenNoMore) {
    // 4096 bytes sent at 4 bytes a second would take 1024 s, so only the 500 ms deadline can end
    // each upload.
    marketsim::CannedResponse trickle;
    trickle.body = std::string(4096, ' ');
    trickle.trickleBytesPerSecond = 4;
    sim.server().setCanned("picture.sim.test", kUploadPath, trickle);
    PictureSpaceClient client(hosts(), nullptr);
    client.setUploadDeadline(500ms);
    for (int upload = 1; upload <= 3; ++upload) {
        SCOPED_TRACE(upload);
        const auto before = std::chrono::steady_clock::now();
        const UploadAnswer answer = client.uploadWithRetry(session, "x", "0", 1);
        EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
        EXPECT_EQ(answer.failure, "连接超时：picture.sim.test");
        EXPECT_EQ(answer.address, "");
        // min(upload, 2) gives 1, 2, 2: the third upload reports the same timeout without sending
        // another request.
        EXPECT_EQ(requestsTo(kUploadPath).size(), static_cast<std::size_t>(std::min(upload, 2)));
    }
}

} // namespace
