#include "media/picture_space_client.h"

#include "media/picture_space_address.h"
#include "media/publish_form.h"
#include "web/cookies.h"
#include "web/encoding.h"
#include "web/fetch.h"
#include "web/fetch_result.h"
#include "web/gbk_text.h"
#include "web/markers.h"
#include "web/winhttp_client.h"

#include <thread>

namespace fenwright::media {
namespace {

constexpr std::string_view kUploadPath = "/redaction/redaction/json.json?cmd=json_file_upload&_input_charset=UTF-8"
                                         "&_output_charset=UTF-8&source=tadget";
constexpr std::string_view kUploadAgent = "Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                          "Chrome/31.0.1650.63 Safari/537.36 TheWorld 6";
constexpr std::string_view kRefererPath = "/tps/i3/T1yENEFd8fXXXtxVjX.swf";
constexpr std::string_view kIeAgent = "Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; rv:11.0) like Gecko";
constexpr int kUploadTimeoutMs = 60000;

// The header block of the publish service's requests. It ends in CR LF like every block fetchPage completes: the
// request operation appends its own lines (Referer, the cookies) and would otherwise run the last line into them.
std::string publishHeaders(std::string_view publishHost) {
    return "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n"
           "Accept: application/json, text/javascript, */*; q=0.01\r\nAccept-Language: zh-CN\r\nUser-Agent: " +
           std::string(kIeAgent) + "\r\nHost: " + authorityOf(publishHost) + "\r\nConnection: Keep-Alive\r\n";
}

// A folder id goes into the multipart body as it is: only a plain token may, so no answer can add parts to it.
bool isPlainToken(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_')) {
            return false;
        }
    }
    return true;
}

} // namespace

PictureSpaceClient::PictureSpaceClient(PictureSpaceHosts hosts, std::shared_ptr<PublishItemId> itemId)
    : m_hosts(std::move(hosts)), m_itemId(itemId ? std::move(itemId) : std::make_shared<PublishItemId>()) {}

void PictureSpaceClient::waitForSpacing(int workerIndex, const std::function<bool()>& stopRequested) {
    const std::size_t slot = workerIndex == 1 || workerIndex == 2 ? static_cast<std::size_t>(workerIndex) : 0;
    std::chrono::steady_clock::time_point earliest;
    {
        std::lock_guard lock(m_spacingLock);
        earliest = m_lastAnswer[slot] + kUploadSpacing;
    }
    // short slices, so a stopped job does not sit out the spacing
    while (std::chrono::steady_clock::now() < earliest && !(stopRequested && stopRequested())) {
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            earliest - std::chrono::steady_clock::now(), std::chrono::milliseconds(25)));
    }
}

void PictureSpaceClient::noteAnswer(int workerIndex) {
    const std::size_t slot = workerIndex == 1 || workerIndex == 2 ? static_cast<std::size_t>(workerIndex) : 0;
    std::lock_guard lock(m_spacingLock);
    m_lastAnswer[slot] = std::chrono::steady_clock::now();
}

UploadAnswer PictureSpaceClient::uploadPicture(const model::PictureSpaceSession& session, std::string_view bytes,
                                               std::string_view maxWidth, int workerIndex,
                                               const std::function<bool()>& stopRequested) {
    if (m_hosts.pictureSpace.empty() || !isPlainToken(session.folderId)) {
        return {};
    }
    waitForSpacing(workerIndex, stopRequested);
    web::WinHttpClient client;
    // https: the request carries the seller's login
    if (client.open("POST", withScheme(m_hosts.pictureSpace, "https") + std::string(kUploadPath)) == 0) {
        return {};
    }
    client.setRequestHeader("User-Agent", kUploadAgent);
    client.setRequestHeader("content-type", uploadContentType());
    if ((workerIndex == 1 || workerIndex == 2) && !m_hosts.imageCdn.empty()) {
        client.setRequestHeader("Referer", "http://" + cdnRefererAuthority(m_hosts.imageCdn, workerIndex) +
                                               std::string(kRefererPath));
    }
    if (!session.cookies.empty()) {
        client.setRequestHeader("Cookie", session.cookies);
    }
    client.setTimeouts(kUploadTimeoutMs);
    const bool answered = client.send(uploadBody(bytes, session, maxWidth));
    noteAnswer(workerIndex);
    if (!answered || !client.outcome().ok()) {
        UploadAnswer failed;
        failed.failure = web::describeFailure(client.outcome());
        return failed;
    }
    return uploadAnswerOf(client.responseText());
}

UploadAnswer PictureSpaceClient::uploadWithRetry(const model::PictureSpaceSession& session, std::string_view bytes,
                                                 std::string_view maxWidth, int workerIndex,
                                                 const std::function<bool()>& stopRequested) {
    UploadAnswer answer = uploadPicture(session, bytes, maxWidth, workerIndex, stopRequested);
    if (answer.address.empty() && !(stopRequested && stopRequested())) {
        answer = uploadPicture(session, bytes, maxWidth, workerIndex, stopRequested);
    }
    return answer;
}

std::string PictureSpaceClient::cookiesForPublish(const model::PictureSpaceSession& session) const {
    // the session's cookies belong to the picture space's site; a publish host elsewhere gets the jar's own
    return web::siteDomain(authorityOf(m_hosts.publish)) == web::siteDomain(authorityOf(m_hosts.pictureSpace))
               ? session.cookies
               : std::string();
}

std::string PictureSpaceClient::fetchPublishItemId(const model::PictureSpaceSession& session) {
    web::HttpRequest request;
    request.url = withScheme(m_hosts.publish, "https") + "/auction/publish/publish.htm";
    request.method = web::RequestMethod::Post;
    request.headers = publishHeaders(m_hosts.publish);
    request.cookies = cookiesForPublish(session);
    request.postData = web::gbkToUtf8(publishFormText());
    const web::FetchResult answer = web::fetchPageResult(request);
    return answer.ok() ? web::textBetween(answer.body, "itemId=", "&catId") : std::string();
}

bool PictureSpaceClient::isProtectedPicture(const model::PictureSpaceSession& session, std::string_view address) {
    return protectionOf(session, address).isProtected;
}

PictureSpaceClient::Protection PictureSpaceClient::protectionOf(const model::PictureSpaceSession& session,
                                                                std::string_view address) {
    if (m_hosts.publish.empty()) {
        return {true, "没有设置发布服务（[HOSTS] publish）"};
    }
    const std::string itemId = m_itemId->get([&] { return fetchPublishItemId(session); });
    web::HttpRequest request;
    request.url = withScheme(m_hosts.publish, "https") +
                  "/auction/container/get_data.htm?_input_charset=utf-8&_output_charset=utf-8";
    request.method = web::RequestMethod::Post;
    request.headers = publishHeaders(m_hosts.publish);
    request.cookies = cookiesForPublish(session);
    request.postData = "catId=50010850&module=imgProtect&itemId=" + formEscaped(itemId) +
                       "&pos=0&pic=" + formEscaped(web::textAfterLast(address, "/"));
    const web::FetchResult answer = web::fetchPageResult(request);
    return {!answer.ok() || !web::containsText(answer.body, "pass"), web::describeFailure(answer)};
}

void PictureSpaceClient::deletePicture(const model::PictureSpaceSession& session, std::string_view pictureId) {
    if (m_hosts.pictureSpace.empty() || pictureId.empty()) {
        return;
    }
    const std::string space = withScheme(m_hosts.pictureSpace, "https");
    web::HttpRequest request;
    request.url = space + "/redaction/redaction/json.json?cmd=json_batch_delete&file_ids=" + formEscaped(pictureId) +
                  "&_input_charset=utf-8";
    request.headers = "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n"
                      "Accept: application/json, text/javascript, */*; q=0.01\r\nReferer: " +
                      space +
                      "/redaction/manager.htm?spm=686.1000925.a1zvx.d54.FsGLd1\r\nAccept-Language: zh-CN\r\n"
                      "Accept-Encoding: gzip, deflate\r\nUser-Agent: " +
                      std::string(kIeAgent) + "\r\nHost: " + authorityOf(m_hosts.pictureSpace) +
                      "\r\nConnection: Keep-Alive\r\n";
    request.cookies = session.cookies;
    static_cast<void>(web::fetchPageResult(request));
}

} // namespace fenwright::media
