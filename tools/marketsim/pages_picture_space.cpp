/*
 * Registers the picture space pages on the pictureSpace role and serves stored pictures on the
 * imageCdn role, all backed by one PictureSpace that the route lambdas hold by reference. The JSON
 * endpoint dispatches on its cmd parameter. An upload passes through the session check, the
 * space's refusal switch, the multipart parse and the folder check before the picture is stored
 * and described in a JSON answer. The picture's file name from that answer is what storedPicture
 * later looks up.
 */
#include "marketsim/http_message.h"
#include "marketsim/multipart.h"
#include "marketsim/pages.h"
#include "marketsim/picture_space.h"
#include "marketsim/roles.h"
#include "marketsim/router.h"

// The seller's picture space: a login page, the folder page, the upload endpoint and batch delete, all answering
// only to the session cookie; uploaded pictures are served back from the image CDN host.
namespace marketsim {
namespace {

// The media type the upload's Content-Type is checked against when its boundary is extracted;
// other multipart types end as "bad body".
constexpr const char* kUploadMediaType = "flexpost/form-data";
// Shared by the fullUrl written after an upload and the imageCdn route, and storedPicture strips
// exactly this many characters to get the file name.
constexpr const char* kPicturePath = "/imgextra/space/";

CannedResponse jsonAnswer(std::string utf8Body) {
    CannedResponse response;
    response.headers = {{"Content-Type", "application/json;charset=UTF-8"}};
    response.body = std::move(utf8Body);
    return response;
}

// The reason is inserted into the JSON unescaped; every caller here passes a fixed ASCII text.
CannedResponse failure(const std::string& reason) {
    return jsonAnswer("{\"success\":false,\"errorMsg\":\"" + reason + "\"}");
}

// Logs the visitor in (the same session cookies as the marketplace login) and leads back to the folder page.
CannedResponse loginPage(const PageRequest& request) {
    CannedResponse response;
    // Sets the cookies and redirects in one answer, so the next request to the folder page already
    // carries the session cookie; the request's tls flag keeps the redirect on the same scheme.
    response.status = 302;
    response.headers = {
        {"Location", request.urlOf(hostOfRole("pictureSpace"), request.request.tls) + "/redaction/manager.htm"},
        {"Set-Cookie", "_tb_token_=simtoken42; Domain=.sim.test; Path=/"},
        {"Set-Cookie",
         std::string(kSessionCookieName) + "=" + kSessionCookieValue + "; Domain=.sim.test; Path=/; HttpOnly"},
    };
    return response;
}

CannedResponse managerPage(const PageRequest& request, const PictureSpace& space) {
    // Without the session cookie the visitor gets a login link page with the default status, not a
    // redirect.
    if (!carriesSessionCookie(request.request.headerLines)) {
        return htmlPage("<html><head><meta charset=\"gbk\"><title>图片空间 登录</title></head><body>"
                        "<p>请先登录图片空间</p><a id=\"login\" href=\"/login.htm\">登录</a></body></html>");
    }
    std::string folders;
    for (const PictureFolder& folder : space.folders()) {
        // A separator goes before every entry except the first. Folder names and ids are inserted
        // raw into the script, and every folder is given type "0".
        folders += (folders.empty() ? "" : ",\n") + std::string("{\"name\":\"") + folder.name + "\",\"id\":\"" +
                   folder.id + "\",\"type\":\"0\"}";
    }
    return htmlPage("<html><head><meta charset=\"gbk\"><title>图片空间</title></head><body><div id=\"space\">"
                    "图片空间</div><script>\nvar dirs = [\n" +
                    folders + "];\n</script></body></html>");
}

CannedResponse uploadAnswer(const PageRequest& request, PictureSpace& space) {
    if (!carriesSessionCookie(request.request.headerLines)) {
        return failure("not login");
    }
    if (space.refusesUploads()) {
        return failure("upload refused");
    }
    // A missing Content-Type, a missing or mismatched boundary and an unparsable body all collapse
    // into the same "bad body" failure.
    const std::optional<std::string> contentType = headerValue(request.request.headerLines, "Content-Type");
    const std::optional<std::string> boundary =
        contentType ? multipartBoundary(*contentType, kUploadMediaType) : std::nullopt;
    const auto parts = boundary ? parseMultipart(request.request.body, *boundary) : std::nullopt;
    if (!parts) {
        return failure("bad body");
    }
    const std::optional<std::string> bytes = partContent(*parts, "pic_file");
    const std::string folderId = partContent(*parts, "dirId").value_or("");
    // A part that is missing or empty is rejected, and so is a dirId naming no folder of the
    // space, whether that dirId is absent or not.
    if (!bytes || bytes->empty() || !space.hasFolder(folderId)) {
        return failure("bad picture or folder");
    }
    // Missing optional parts are passed to store as empty strings.
    const StoredPicture picture =
        space.store(folderId, *bytes, partContent(*parts, "compressMaxWidth").value_or(""),
                    partContent(*parts, "watermark").value_or(""), partContent(*parts, "isPublic").value_or(""));
    // sizes is the byte count of the stored picture; the seller id is fixed.
    std::string body = "{\"success\":true,\"pictureId\":\"" + picture.id + "\",\"pictureCategoryId\":\"" + folderId +
                       "\",\"sizes\":" + std::to_string(picture.bytes.size()) + ",\"sellerId\":\"2200001\",";
    // Called once per successful upload, after the picture is stored; when it returns true the
    // answer simply has no fullUrl field.
    if (!space.takeOmitAddress()) {
        body += "\"fullUrl\":\"" + request.urlOf(hostOfRole("imageCdn")) + kPicturePath + picture.fileName + "\",";
    }
    body += "\"picDomainOption\":\"img\"}";
    return jsonAnswer(std::move(body));
}

CannedResponse deleteAnswer(const PageRequest& request, PictureSpace& space) {
    if (!carriesSessionCookie(request.request.headerLines)) {
        return failure("not login");
    }
    // The whole file_ids value is handed to remove; a false result answers "no such picture".
    return space.remove(request.param("file_ids")) ? jsonAnswer("{\"success\":true}") : failure("no such picture");
}

CannedResponse jsonCommand(const PageRequest& request, PictureSpace& space) {
    const std::string command = request.param("cmd");
    // Upload answers only to POST, while batch delete answers to any method; any other command, or
    // an upload by GET, gets "unknown command".
    if (command == "json_file_upload" && request.request.method == "POST") {
        return uploadAnswer(request, space);
    }
    if (command == "json_batch_delete") {
        return deleteAnswer(request, space);
    }
    return failure("unknown command");
}

CannedResponse storedPicture(const PageRequest& request, const PictureSpace& space) {
    // The file name is the path after the picture prefix; a name no picture has comes back with an
    // empty id and gets the not-found page.
    const StoredPicture picture = space.pictureNamed(request.path.substr(std::string(kPicturePath).size()));
    if (picture.id.empty()) {
        return notFoundPage();
    }
    CannedResponse response;
    response.headers = {{"Content-Type", "image/jpeg"}};
    // Every stored picture is served as image/jpeg, whatever its bytes are.
    response.body = picture.bytes;
    return response;
}

} // namespace

// The space is captured by reference and must outlive the router.
void registerPictureSpacePages(Router& router, PictureSpace& space) {
    router.add("pictureSpace", "/login.htm", loginPage);
    router.add("pictureSpace", "/redaction/manager.htm",
               [&space](const PageRequest& request) { return managerPage(request, space); });
    router.add("pictureSpace", "/redaction/redaction/json.json",
               [&space](const PageRequest& request) { return jsonCommand(request, space); });
    router.add("imageCdn", kPicturePath,
               [&space](const PageRequest& request) { return storedPicture(request, space); });
}

} // namespace marketsim
