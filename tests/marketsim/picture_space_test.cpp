/*
 * Tests the multipart helpers directly, then the picture space pages through a running server.
 * Upload bodies are built by hand from part() pieces with one fixed boundary and sent under the
 * flexpost media type. Afterwards the server's pictureSpace() is inspected to see what was stored,
 * deleted or refused. The fixture's upload and post helpers add the session cookie unless loggedIn
 * is false, which is how the logged-out cases arise. Knobs on the picture space, such as refusal,
 * address omission and protected content, are set before the requests they should affect.
 */
#include "marketsim/multipart.h"
#include "marketsim/picture_space.h"
#include "marketsim/server.h"
#include "support/http_probe.h"

#include <gtest/gtest.h>

namespace {

using fenwright::testsupport::probe;
using fenwright::testsupport::ProbeOptions;
using fenwright::testsupport::ProbeResult;

const std::string kBoundary = "----------TESTBOUNDARY";
// The cookie2 value matches the one the login page sets, as the folder test checks, so this header
// makes a request count as the logged-in seller.
const std::string kSession = "Cookie: lgc=a; cookie2=simsession7";
const std::string kUploadPath = "/redaction/redaction/json.json?cmd=json_file_upload&_input_charset=UTF-8";

// Builds one plain field: delimiter line, Content-Disposition naming the field, blank line, then
// the value and CRLF, after which the next delimiter must follow.
std::string part(const std::string& name, const std::string& content) {
    return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + content + "\r\n";
}

// An upload body as the picture space expects it: the picture first, then the plain fields.
std::string uploadBody(const std::string& bytes, const std::string& folderId, const std::string& width = "0") {
    // The file part comes first and three plain fields follow, giving exactly four parts. The
    // final delimiter carries the trailing "--" that closes the body.
    return "--" + kBoundary +
           "\r\nContent-Disposition: form-data; name=\"pic_file\"; filename=\"1.jpg\"\r\nContent-Type: "
           "application/octet-stream\r\n\r\n" +
           bytes + "\r\n" + part("dirId", folderId) + part("watermark", "true") + part("compressMaxWidth", width) +
           "--" + kBoundary + "--\r\n";
}

TEST(Multipart, BoundaryOnlyForTheExpectedMediaType) {
    struct Case {
        const char* contentType;
        std::optional<std::string> boundary;
    };
    // The expected rule: the media type matches case-insensitively, with or without a space after
    // the semicolon. Another type such as multipart/form-data gives nothing, and so does a missing
    // or empty boundary parameter.
    const Case cases[] = {
        {"flexpost/form-data;boundary=AB-1", "AB-1"},         {"FlexPost/Form-Data; boundary=AB-1", "AB-1"},
        {"multipart/form-data; boundary=AB-1", std::nullopt}, {"flexpost/form-data", std::nullopt},
        {"flexpost/form-data;boundary=", std::nullopt},       {"flexpost/form-data;charset=utf-8", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType);
        EXPECT_EQ(marketsim::multipartBoundary(c.contentType, "flexpost/form-data"), c.boundary);
    }
}

TEST(Multipart, PartsKeepTheirBytesAndMalformedBodiesAreRefused) {
    // The length 10 keeps the embedded NUL. The bytes also hold CRLF and "--x", so matching
    // content shows the parser splits only on the real boundary.
    const std::string picture = std::string("\xFF\xD8\r\n--x\0\r\n", 10);
    const auto parts = marketsim::parseMultipart(uploadBody(picture, "1001", "620"), kBoundary);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 4u);
    EXPECT_EQ((*parts)[0].name, "pic_file");
    EXPECT_EQ((*parts)[0].fileName, "1.jpg");
    EXPECT_EQ((*parts)[0].content, picture);
    EXPECT_EQ(marketsim::partContent(*parts, "compressMaxWidth"), "620");
    // A field that was never sent gives nullopt, not an empty string.
    EXPECT_EQ(marketsim::partContent(*parts, "isPublic"), std::nullopt);

    const std::string good = uploadBody("x", "1001");
    // Three bad bodies. Cutting the last four bytes removes "--\r\n", so the body never closes.
    // Dropping the first two bytes loses the opening "--". The third has no blank line between a
    // part's headers and its content.
    for (const std::string& bad : {good.substr(0, good.size() - 4), good.substr(2),
                                   std::string("--") + kBoundary + "\r\nno blank line\r\n--" + kBoundary + "--\r\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(marketsim::parseMultipart(bad, kBoundary));
    }
}

class PictureSpacePages : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    ProbeResult fetch(const std::string& host, const std::string& path, ProbeOptions options = {}) {
        // This overwrites any resolve entries the caller set, so every request reaches the local
        // server.
        options.resolve = server.resolveEntries();
        return probe(server.baseUrl(host) + path, options);
    }
    ProbeResult upload(const std::string& body, bool loggedIn = true,
                       const std::string& mediaType = "flexpost/form-data") {
        ProbeOptions options;
        options.postBody = body;
        // No space after the semicolon, the form accepted in the first multipartBoundary case.
        options.headers = {"Content-Type: " + mediaType + ";boundary=" + kBoundary};
        if (loggedIn) {
            options.headers.push_back(kSession);
        }
        return fetch("picture.sim.test", kUploadPath, options);
    }
    ProbeResult post(const std::string& path, const std::string& body, bool loggedIn = true) {
        ProbeOptions options;
        options.postBody = body;
        if (loggedIn) {
            options.headers = {kSession};
        }
        return fetch("publish.sim.test", path, options);
    }

    marketsim::Server server;
};

TEST_F(PictureSpacePages, FolderPageListsFoldersOnlyToTheLoggedInSeller) {
    const ProbeResult visitor = fetch("picture.sim.test", "/redaction/manager.htm");
    // Folders appear as "id":"..." entries, so a visitor's page must have none and must link to
    // /login.htm instead.
    EXPECT_EQ(visitor.body.find("\"id\":\""), std::string::npos);
    EXPECT_NE(visitor.body.find("href=\"/login.htm\""), std::string::npos);

    const ProbeResult login = fetch("picture.sim.test", "/login.htm");
    // Login answers with a redirect that sets the same cookie2 as kSession and points back to the
    // folder page.
    EXPECT_EQ(login.status, 302);
    EXPECT_NE(login.headerBlock.find("Set-Cookie: cookie2=simsession7; Domain=.sim.test; Path=/; HttpOnly"),
              std::string::npos);
    EXPECT_NE(login.headerBlock.find("/redaction/manager.htm"), std::string::npos);

    ProbeOptions options;
    options.headers = {kSession};
    const ProbeResult seller = fetch("picture.sim.test", "/redaction/manager.htm", options);
    // The seller sees folders 1001 and 1002 in that order; these are the dirId values the upload
    // tests use.
    EXPECT_NE(seller.body.find("{\"name\":\"宝贝图片\",\"id\":\"1001\",\"type\":\"0\"},\n"
                               "{\"name\":\"描述图片\",\"id\":\"1002\",\"type\":\"0\"}"),
              std::string::npos)
        << seller.body;
}

TEST_F(PictureSpacePages, UploadAnswersIdSizeAndAddressThatServesThePicture) {
    const std::string picture = "\xFF\xD8picture-bytes";
    const ProbeResult answer = upload(uploadBody(picture, "1002", "620"));
    ASSERT_EQ(answer.status, 200);
    const auto stored = server.pictureSpace().pictures();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].folderId, "1002");
    EXPECT_EQ(stored[0].compressMaxWidth, "620");
    EXPECT_EQ(stored[0].watermark, "true");
    const std::string address = server.baseUrl("img.sim.test") + "/imgextra/space/" + stored[0].fileName;
    // "sizes" is the byte count of the picture: two marker bytes plus the 13 characters of
    // "picture-bytes" give 15.
    EXPECT_EQ(answer.body, "{\"success\":true,\"pictureId\":\"" + stored[0].id +
                               "\",\"pictureCategoryId\":\"1002\","
                               "\"sizes\":15,\"sellerId\":\"2200001\",\"fullUrl\":\"" +
                               address + "\",\"picDomainOption\":\"img\"}");
    // Fetching fullUrl from the image host returns the uploaded bytes unchanged, so the address
    // and the stored fileName agree.
    EXPECT_EQ(probe(address, ProbeOptions().withResolve(server.resolveEntries())).body, picture);
}

TEST_F(PictureSpacePages, UploadFailuresStoreNothingAndAnswerWithoutFields) {
    struct Case {
        const char* name;
        std::string body;
        bool loggedIn;
        std::string mediaType;
        bool refuse;
    };
    // Each case fails for a different reason but must end the same way: no pictureId or fullUrl
    // and nothing stored. Folder 9999 is not one of the seller's folders, and the last body holds
    // only a dirId part.
    const Case cases[] = {
        {"logged out", uploadBody("x", "1001"), false, "flexpost/form-data", false},
        {"refusal knob", uploadBody("x", "1001"), true, "flexpost/form-data", true},
        {"ordinary multipart type", uploadBody("x", "1001"), true, "multipart/form-data", false},
        {"unknown folder", uploadBody("x", "9999"), true, "flexpost/form-data", false},
        {"no picture", part("dirId", "1001") + "--" + kBoundary + "--\r\n", true, "flexpost/form-data", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The knob is set on every pass, so it is switched back off for the cases after "refusal
        // knob".
        server.pictureSpace().setRefuseUploads(c.refuse);
        const ProbeResult answer = upload(c.body, c.loggedIn, c.mediaType);
        EXPECT_EQ(answer.body.find("pictureId"), std::string::npos) << answer.body;
        EXPECT_EQ(answer.body.find("fullUrl"), std::string::npos);
        // Nothing may be stored even cumulatively, because the list is checked again after every
        // later case.
        EXPECT_TRUE(server.pictureSpace().pictures().empty());
    }
}

TEST_F(PictureSpacePages, OmitKnobDropsTheAddressOfTheNextAnswersOnly) {
    // A count of 1 drops fullUrl from the next answer only. The second upload gets its address
    // back, and both pictures are still stored.
    server.pictureSpace().omitAddressOfNext(1);
    const ProbeResult first = upload(uploadBody("a", "1001"));
    const ProbeResult second = upload(uploadBody("b", "1001"));
    EXPECT_NE(first.body.find("\"pictureId\":\""), std::string::npos);
    EXPECT_EQ(first.body.find("fullUrl"), std::string::npos);
    EXPECT_NE(second.body.find("\"fullUrl\":\"http://img.sim.test:"), std::string::npos);
    EXPECT_EQ(server.pictureSpace().pictures().size(), 2u);
}

TEST_F(PictureSpacePages, BatchDeleteRemovesOnlyForTheLoggedInSeller) {
    upload(uploadBody("a", "1001"));
    const std::string id = server.pictureSpace().pictures().at(0).id;
    const std::string path = "/redaction/redaction/json.json?cmd=json_batch_delete&file_ids=" + id;
    // Without the session the delete answers "success":false and the picture remains.
    EXPECT_NE(fetch("picture.sim.test", path).body.find("\"success\":false"), std::string::npos);
    EXPECT_EQ(server.pictureSpace().pictures().size(), 1u);
    ProbeOptions options;
    options.headers = {kSession};
    EXPECT_EQ(fetch("picture.sim.test", path, options).body, "{\"success\":true}");
    EXPECT_TRUE(server.pictureSpace().pictures().empty());
    EXPECT_EQ(server.pictureSpace().deletedIds(), std::vector<std::string>{id});
}

TEST_F(PictureSpacePages, PublishGivesItemIdAndProtectionAnswersPassPerPicture) {
    // The full form is refused when logged out, and a form holding only catId is refused even when
    // logged in. The accepted publish's item id is the one the protection checks pass below.
    const std::string form = "func=publish&catId=50010850&title=x&_tb_token_=";
    EXPECT_EQ(post("/auction/publish/publish.htm", form, false).body.find("itemId="), std::string::npos);
    EXPECT_EQ(post("/auction/publish/publish.htm", "catId=50010850", true).body.find("itemId="), std::string::npos);
    EXPECT_NE(post("/auction/publish/publish.htm", form).body.find("itemId=5800012345&catId"), std::string::npos);

    // Uploads whose bytes equal "guarded" are treated as protected; the "free" upload is not.
    server.pictureSpace().protectContent("guarded");
    upload(uploadBody("free", "1001"));
    upload(uploadBody("guarded", "1001"));
    const auto stored = server.pictureSpace().pictures();
    ASSERT_EQ(stored.size(), 2u);
    const std::string query = "/auction/container/get_data.htm?_input_charset=utf-8&_output_charset=utf-8";
    const auto check = [&](const std::string& itemId, const std::string& pic, bool loggedIn = true) {
        return post(query, "catId=50010850&module=imgProtect&itemId=" + itemId + "&pos=0&pic=" + pic, loggedIn).body;
    };
    // Stored order is not relied on, so each file name is picked by its bytes.
    const std::string freeName = stored[0].bytes == "free" ? stored[0].fileName : stored[1].fileName;
    const std::string guardedName = stored[0].bytes == "free" ? stored[1].fileName : stored[0].fileName;
    EXPECT_NE(check("5800012345", freeName).find("pass"), std::string::npos);
    // None of these may answer pass: the protected picture, an unknown file name, an empty item
    // id, or a request without the session.
    for (const std::string& answer : {check("5800012345", guardedName), check("5800012345", "none.jpg"),
                                      check("", freeName), check("5800012345", freeName, false)}) {
        EXPECT_EQ(answer.find("pass"), std::string::npos) << answer;
    }
}

} // namespace
