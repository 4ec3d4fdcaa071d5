/*
 * Serves the two publish-service endpoints from form-encoded POST bodies. publishPage checks the
 * session cookie, a _tb_token_ field and a catId, then hands out a form pointing to the edit page
 * for the fixed kPublishItemId. containerData answers for that same item id only: it looks up the
 * named picture in the shared PictureSpace and reports it as missing, protected or "pass".
 */
#include "marketsim/pages.h"
#include "marketsim/pages_detail_text.h"
#include "marketsim/picture_space.h"
#include "marketsim/router.h"

// The publish service: the publish page hands a logged-in seller a provisional item id, and the container's data
// call answers whether a picture of the picture space may be used ("pass") or is under image protection.
namespace marketsim {
namespace {

// Walks the &-separated pairs and returns the percent-decoded value of the first pair whose name
// matches. For "a=1&catId=50" and "catId" this returns "50". The loop runs while start <= size, so
// an empty body is still checked as one empty pair before the empty result.
std::string formValue(const std::string& body, const std::string& name) {
    std::size_t start = 0;
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string pair = body.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.substr(0, equals) == name) {
            return percentDecode(pair.substr(equals + 1));
        }
        start = end + 1;
    }
    return {};
}

bool hasField(const std::string& body, const std::string& name) {
    // Only presence counts: "_tb_token_=" with an empty value passes, and the name must start the
    // body or follow an '&'.
    return body.rfind(name + "=", 0) == 0 || body.find("&" + name + "=") != std::string::npos;
}

CannedResponse publishPage(const PageRequest& request) {
    const std::string& body = request.request.body;
    // Any failed check, whether a GET, no session cookie, no token field or an empty catId, gets
    // the same "please log in" page.
    if (request.request.method != "POST" || !carriesSessionCookie(request.request.headerLines) ||
        !hasField(body, "_tb_token_") || formValue(body, "catId").empty()) {
        return htmlPage("<html><head><meta charset=\"gbk\"><title>发布宝贝</title></head><body>"
                        "<p>请先登录</p></body></html>");
    }
    // The decoded catId is placed into the action address as it stands.
    return htmlPage("<html><head><meta charset=\"gbk\"><title>发布宝贝</title></head><body><form id=\"next\" "
                    "action=\"/auction/publish/edit.htm?itemId=" +
                    std::string(kPublishItemId) + "&catId=" + formValue(body, "catId") +
                    "&auto=false\"></form></body></html>");
}

CannedResponse containerData(const PageRequest& request, const PictureSpace& space) {
    CannedResponse response;
    response.headers = {{"Content-Type", "application/json;charset=UTF-8"}};
    const std::string& body = request.request.body;
    if (request.request.method != "POST" || !carriesSessionCookie(request.request.headerLines)) {
        response.body = "{\"success\":false,\"msg\":\"login\"}";
        return response;
    }
    // Only the imgProtect module for the provisional item id is answered; anything else is "bad
    // item".
    if (formValue(body, "module") != "imgProtect" || formValue(body, "itemId") != kPublishItemId) {
        response.body = "{\"success\":false,\"msg\":\"bad item\"}";
        return response;
    }
    // The pic value is matched as a picture file name; an empty id means no such picture.
    const StoredPicture picture = space.pictureNamed(formValue(body, "pic"));
    if (picture.id.empty()) {
        response.body = "{\"success\":false,\"msg\":\"no picture\"}";
    } else if (space.isProtected(picture)) {
        response.body =
            "{\"success\":true,\"data\":{\"status\":\"protected\",\"reason\":\"" + gbkToUtf8("图片护盾") + "\"}}";
    } else {
        response.body = "{\"success\":true,\"data\":{\"status\":\"pass\"}}";
    }
    return response;
}

} // namespace

void registerPublishPages(Router& router, const PictureSpace& space) {
    router.add("publish", "/auction/publish/publish.htm", publishPage);
    router.add("publish", "/auction/container/get_data.htm",
               [&space](const PageRequest& request) { return containerData(request, space); });
}

} // namespace marketsim
