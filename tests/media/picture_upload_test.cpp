/*
 * Tests the pure helpers behind an upload: the multipart body and its content type, reading an
 * upload answer, the Referer authority for each worker, form escaping, replacing a scheme, parsing
 * the folder page, and the publish form text. Each expected body is assembled from `field` pieces,
 * so a single change in part order or line breaks makes the comparison fail.
 */
#include "media/picture_folders.h"
#include "media/picture_space_address.h"
#include "media/picture_upload.h"
#include "media/publish_form.h"

#include <gtest/gtest.h>

namespace {

using namespace fenwright::media;
using fenwright::model::PictureSpaceSession;

const std::string B = "----------NzE2QjhBN0EtQkVFMS05RDM5LTdGMTEtQjhCNENFMDZCN0M3";

// Each part begins with the CRLF that ends the previous value. This is why the body's final line
// is "\r\n--" + B + "--\r\n".
std::string field(const std::string& name, const std::string& value) {
    return "\r\n--" + B + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value;
}

TEST(PictureUploadBody, IsTheFlexpostBodyByteForByte) {
    // The length 8 is given explicitly because the image contains a NUL byte, which the C-string
    // constructor would stop at. The image also contains "\r\n--x", and it must reach the body
    // unchanged.
    const std::string image("\xFF\xD8\x00\r\n--x", 8);
    const PictureSpaceSession session{"secret=1", "1002", true, false};
    const std::string expected =
        "--" + B + "\r\nContent-Disposition: form-data; name=\"pic_file\"; filename=\"1.jpg\"\r\n" +
        "Content-Type: application/octet-stream\r\n\r\n" + image + field("upload_m", "NewFlash") +
        field("dirId", "1002") + field("d", "1") + field("watermark", "false") + field("compress", "false") +
        field("compressMaxWidth", "620") + field("compressRate", "0.75") + field("isPublic", "true") +
        field("privateKey", "null") + field("notify", "null") + field("bizCode", "tu") + "\r\n--" + B + "--\r\n";
    EXPECT_EQ(uploadBody(image, session, "620"), expected);
    EXPECT_EQ(uploadContentType(), "flexpost/form-data;boundary=" + B);
    // The session's cookies never appear in the body.
    EXPECT_EQ(uploadBody("", session, "0").find("secret"), std::string::npos);
}

TEST(PictureUploadBody, FlagsAndWidthLandInTheirOwnFields) {
    struct Case {
        bool isPublic;
        bool watermark;
        const char* width;
    };
    // Each case sets isPublic, watermark and the width independently of one another, so a value in
    // the wrong field would be caught.
    for (const Case& c : {Case{false, false, "0"}, Case{true, true, "620"}, Case{false, true, "0"}}) {
        const std::string body = uploadBody("x", PictureSpaceSession{"", "{kuan}", c.isPublic, c.watermark}, c.width);
        EXPECT_NE(body.find(field("isPublic", c.isPublic ? "true" : "false")), std::string::npos);
        EXPECT_NE(body.find(field("watermark", c.watermark ? "true" : "false")), std::string::npos);
        EXPECT_NE(body.find(field("compressMaxWidth", c.width)), std::string::npos);
        // a folder id that looks like a placeholder stays as it is
        EXPECT_NE(body.find(field("dirId", "{kuan}")), std::string::npos);
    }
}

TEST(PictureUploadAnswer, FieldsOrEmptyParts) {
    struct Case {
        const char* name;
        const char* answer;
        const char* text;
    };
    // Missing fields give empty parts: no fullUrl leaves the address empty, and an error answer or
    // empty text gives ",,". The numeric sizes value 5120 becomes the text "5120".
    const Case cases[] = {
        {"complete",
         R"({"pictureId":"77","pictureCategoryId":"1","sizes":5120,"sellerId":"9","fullUrl":"http://i/x.jpg","picDomainOption":"img"})",
         "77,5120,http://i/x.jpg"},
        {"no address",
         R"({"pictureId":"77","pictureCategoryId":"1","sizes":5120,"sellerId":"9","picDomainOption":"img"})",
         "77,5120,"},
        {"error answer", R"({"success":false,"errorMsg":"not login"})", ",,"},
        {"empty", "", ",,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uploadAnswerOf(c.answer).text(), c.text);
    }
}

TEST(PictureSpaceAddress, RefererHostsDifferPerWorkerAndValuesAreEscaped) {
    struct Case {
        const char* cdn;
        int worker;
        const char* authority;
    };
    // For a host starting with "img", worker 1 gets "img01" and worker 2 gets "img02", while
    // worker 0 keeps the host as it is. A host without that label, such as localhost, is
    // unchanged. The port is kept in every case.
    const Case cases[] = {
        {"https://img.alicdn.com", 1, "img01.alicdn.com"},      {"https://img.alicdn.com", 2, "img02.alicdn.com"},
        {"http://img.sim.test:4000", 2, "img02.sim.test:4000"}, {"http://img.sim.test:4000", 0, "img.sim.test:4000"},
        {"http://localhost:4000", 1, "localhost:4000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cdn) + " " + std::to_string(c.worker));
        EXPECT_EQ(cdnRefererAuthority(c.cdn, c.worker), c.authority);
    }
    // "&", "=", space, "/" and "%" become %26, %3D, %20, %2F and %25, so the file name cannot add
    // a form field.
    EXPECT_EQ(formEscaped("a1.jpg&pic=x y/%"), "a1.jpg%26pic%3Dx%20y%2F%25");
    EXPECT_EQ(withScheme("http://picture.sim.test:4000", "https"), "https://picture.sim.test:4000");
}

// An entry without an id is dropped together with its name, and names keep their markup as
// written.
TEST(PictureFoldersPage, NamesPairWithIdsInPageOrder) {
    const std::string page = "var dirs = [\n{\"name\":\"宝贝图片\",\"id\":\"1001\",\"type\":\"0\"},\n"
                             "{\"name\":\"<b>新</b>\",\"id\":\"1002\",\"type\":\"0\"},\n"
                             "{\"name\":\"无编号\",\"type\":\"0\"}];";
    const PictureFolders folders = foldersOfPage(page);
    EXPECT_EQ(folders.names, (std::vector<std::string>{"宝贝图片", "<b>新</b>"}));
    EXPECT_EQ(folders.ids, (std::vector<std::string>{"1001", "1002"}));
    // A page without a dirs list gives no folders.
    EXPECT_TRUE(foldersOfPage("<html>请先登录</html>").names.empty());
}

TEST(PublishForm, EndsInAnEmptyTokenField) {
    const std::string form = publishFormText();
    EXPECT_TRUE(form.ends_with("&_tb_token_=")) << form;
    EXPECT_NE(form.find("catId=50010850&"), std::string::npos);
}

} // namespace
