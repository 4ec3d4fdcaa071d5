/*
 * Sends the picture-space and publish-service requests of a collection job through one client that
 * both workers share. An upload waits out its worker's spacing under m_spacingLock, builds the
 * multipart body from picture_upload and sends it with the jar's cookies for its own https
 * address. It then checks the answer's address against the image CDN host. Every upload and
 * publish answer updates a per-service timeout streak, and once kTimeoutsBeforeGivingUp deadlines
 * come in a row, givenUpCause makes later requests to that service fail at once. A protection
 * query first gets the shared provisional item id, which is fetched by posting the publish form
 * only while none is kept.
 */
#include "media/picture_space_client.h"

#include "media/picture_space_address.h"
#include "media/publish_form.h"
#include "text/encoding.h"
#include "text/gbk_text.h"
#include "text/markers.h"
#include "web/cookie_jar.h"
#include "web/fetch.h"
#include "web/fetch_result.h"
#include "web/winhttp_client.h"

#include <thread>

namespace fenwright::media {
namespace {

// The upload command; uploadPicture appends it to the https form of the picture-space host.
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
    // An empty folder id is refused, so uploadPicture returns an empty answer without sending
    // anything.
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        // Only ASCII letters, digits, '-' and '_' pass; a CR or LF, which a new boundary line
        // would need, fails here.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_')) {
            return false;
        }
    }
    return true;
}

// The cookies the shared jar holds for this very address (domain, host-only flag, path, secure flag). No text read
// for one host is sent to another: the picture space's host-only and path-bound cookies stay with it.
std::string jarCookiesFor(const std::string& address) {
    return web::CookieJar::instance().cookiesFor(address);
}

} // namespace

// A null itemId gets a PublishItemId of this client alone, so m_itemId is never null; that id is
// then fetched per client rather than per program run.
PictureSpaceClient::PictureSpaceClient(PictureSpaceHosts hosts, std::shared_ptr<PublishItemId> itemId)
    : m_hosts(std::move(hosts)), m_itemId(itemId ? std::move(itemId) : std::make_shared<PublishItemId>()) {}

void PictureSpaceClient::waitForSpacing(int workerIndex, const std::function<bool()>& stopRequested) {
    // Workers 1 and 2 keep their own slot; any other index, e.g. 0 or 7, shares slot 0.
    const std::size_t slot = workerIndex == 1 || workerIndex == 2 ? static_cast<std::size_t>(workerIndex) : 0;
    std::chrono::steady_clock::time_point earliest;
    {
        std::lock_guard lock(m_spacingLock);
        // A slot that never answered holds the clock's epoch, so a worker's first upload does not
        // wait unless the clock started less than kUploadSpacing ago. The lock is released before
        // sleeping, so the other worker's notes do not wait on this one's spacing.
        earliest = m_lastAnswer[slot] + kUploadSpacing;
    }
    // short slices, so a stopped job does not sit out the spacing
    while (std::chrono::steady_clock::now() < earliest && !(stopRequested && stopRequested())) {
        // Each slice is at most 25 ms: with 300 ms left the loop sleeps 25 ms twelve times,
        // checking stopRequested between slices.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            earliest - std::chrono::steady_clock::now(), std::chrono::milliseconds(25)));
    }
}

void PictureSpaceClient::noteAnswer(int workerIndex) {
    const std::size_t slot = workerIndex == 1 || workerIndex == 2 ? static_cast<std::size_t>(workerIndex) : 0;
    std::lock_guard lock(m_spacingLock);
    // Stamped after send returns, so the spacing counts from the answer, not from the request.
    m_lastAnswer[slot] = std::chrono::steady_clock::now();
}

void PictureSpaceClient::noteOutcome(Service service, const web::FetchResult& outcome) {
    std::lock_guard lock(m_spacingLock);
    TimeoutStreak& streak = m_streaks[static_cast<std::size_t>(service)];
    // Only a timeout lengthens the streak; any other outcome, including a failure of another kind,
    // resets it to zero.
    if (outcome.failure == web::FetchFailure::Timeout) {
        ++streak.inARow;
        // The kept cause is always that of the latest timeout.
        streak.cause = web::describeFailure(outcome);
    } else {
        streak.inARow = 0;
    }
}

std::string PictureSpaceClient::givenUpCause(Service service) {
    std::lock_guard lock(m_spacingLock);
    const TimeoutStreak& streak = m_streaks[static_cast<std::size_t>(service)];
    // With kTimeoutsBeforeGivingUp at 2, one timeout still gives an empty cause, and a second in a
    // row gives the kept one.
    return streak.inARow >= kTimeoutsBeforeGivingUp ? streak.cause : std::string();
}

UploadAnswer PictureSpaceClient::uploadPicture(const model::PictureSpaceSession& session, std::string_view bytes,
                                               std::string_view maxWidth, int workerIndex,
                                               const std::function<bool()>& stopRequested) {
    // No host or an unusable folder id gives an answer with neither address nor failure, which
    // uploadWithRetry tries once more.
    if (m_hosts.pictureSpace.empty() || !isPlainToken(session.folderId)) {
        return {};
    }
    // A given-up service answers at once with its cause and skips the spacing wait.
    if (std::string givenUp = givenUpCause(Service::Upload); !givenUp.empty()) {
        UploadAnswer failed;
        failed.failure = std::move(givenUp);
        return failed;
    }
    waitForSpacing(workerIndex, stopRequested);
    web::WinHttpClient client;
    // https: the request carries the seller's login
    const std::string address = withScheme(m_hosts.pictureSpace, "https") + std::string(kUploadPath);
    // A failed open returns an empty answer without touching the spacing stamp or the streak.
    if (client.open("POST", address) == 0) {
        return {};
    }
    client.setRequestHeader("User-Agent", kUploadAgent);
    client.setRequestHeader("content-type", uploadContentType());
    // Only workers 1 and 2 send a Referer, and only when an image CDN host is set.
    if ((workerIndex == 1 || workerIndex == 2) && !m_hosts.imageCdn.empty()) {
        client.setRequestHeader("Referer", "http://" + cdnRefererAuthority(m_hosts.imageCdn, workerIndex) +
                                               std::string(kRefererPath));
    }
    if (const std::string cookies = jarCookiesFor(address); !cookies.empty()) {
        client.setRequestHeader("Cookie", cookies);
    }
    client.setTimeouts(kUploadTimeoutMs);
    // The overall deadline comes from m_uploadDeadline, which tests may shorten; the per-step
    // timeouts above stay at 60 s.
    client.setDeadline(static_cast<int>(m_uploadDeadline.count()));
    client.setMaxAnswerBytes(kMaxUploadAnswerBytes);
    const bool answered = client.send(uploadBody(bytes, session, maxWidth));
    // Both notes run whether or not the send succeeded, so a failed upload still spaces the
    // worker's next one and counts toward the streak.
    noteAnswer(workerIndex);
    noteOutcome(Service::Upload, client.outcome());
    if (!answered || !client.outcome().ok()) {
        UploadAnswer failed;
        failed.failure = web::describeFailure(client.outcome());
        return failed;
    }
    UploadAnswer answer = uploadAnswerOf(client.responseText());
    // An empty address is passed on unchecked; uploadWithRetry decides on it.
    if (!answer.address.empty() && !isPictureSpaceAddress(answer.address, m_hosts.imageCdn)) {
        // it would go into the description as it is: a file, a foreign host or an attribute of its own
        answer.address.clear();
        // The failure names the host that answered, for the log.
        answer.failure = "返回的图片地址不可用：" + client.outcome().host;
    }
    return answer;
}

UploadAnswer PictureSpaceClient::uploadWithRetry(const model::PictureSpaceSession& session, std::string_view bytes,
                                                 std::string_view maxWidth, int workerIndex,
                                                 const std::function<bool()>& stopRequested) {
    UploadAnswer answer = uploadPicture(session, bytes, maxWidth, workerIndex, stopRequested);
    // Retries only an answer with neither an address nor a failure, and only while no stop is
    // requested; a second such answer is returned as it is.
    if (answer.address.empty() && answer.failure.empty() && !(stopRequested && stopRequested())) {
        answer = uploadPicture(session, bytes, maxWidth, workerIndex, stopRequested);
    }
    return answer;
}

std::string PictureSpaceClient::fetchPublishItemId() {
    web::HttpRequest request;
    request.url = withScheme(m_hosts.publish, "https") + "/auction/publish/publish.htm";
    request.method = web::RequestMethod::Post;
    request.headers = publishHeaders(m_hosts.publish);
    request.cookies = jarCookiesFor(request.url);
    // The form text is GBK and is converted to UTF-8 to match the charset declared in
    // publishHeaders.
    request.postData = text::gbkToUtf8(publishFormText());
    const web::FetchResult answer = web::fetchPageResult(request);
    noteOutcome(Service::Publish, answer);
    // The id is the answer's text between "itemId=" and "&catId"; a failed request gives an empty
    // id, which PublishItemId does not keep, so the next query fetches again.
    return answer.ok() ? text::textBetween(answer.body, "itemId=", "&catId") : std::string();
}

bool PictureSpaceClient::isProtectedPicture(const model::PictureSpaceSession& session, std::string_view address) {
    return protectionOf(session, address).isProtected;
}

PictureSpaceClient::Protection PictureSpaceClient::protectionOf(const model::PictureSpaceSession&,
                                                                std::string_view address) {
    // Without a publish host every picture counts as protected, with the cause for the log.
    if (m_hosts.publish.empty()) {
        return {true, "没有设置发布服务（[HOSTS] publish）"};
    }
    if (std::string givenUp = givenUpCause(Service::Publish); !givenUp.empty()) {
        return {true, std::move(givenUp)};
    }
    // Only one caller fetches; the other worker blocks inside get until it returns. An empty id
    // still goes into the query as an empty value.
    const std::string itemId = m_itemId->get([&] { return fetchPublishItemId(); });
    web::HttpRequest request;
    request.url = withScheme(m_hosts.publish, "https") +
                  "/auction/container/get_data.htm?_input_charset=utf-8&_output_charset=utf-8";
    request.method = web::RequestMethod::Post;
    request.headers = publishHeaders(m_hosts.publish);
    request.cookies = jarCookiesFor(request.url);
    // Only the address's last path segment is sent: for ".../a/b/c.jpg" the pic value is "c.jpg",
    // escaped.
    request.postData = "catId=50010850&module=imgProtect&itemId=" + formEscaped(itemId) +
                       "&pos=0&pic=" + formEscaped(text::textAfterLast(address, "/"));
    const web::FetchResult answer = web::fetchPageResult(request);
    noteOutcome(Service::Publish, answer);
    // Protected unless the request succeeded and the body contains "pass".
    return {!answer.ok() || !text::containsText(answer.body, "pass"), web::describeFailure(answer)};
}

void PictureSpaceClient::deletePicture(const model::PictureSpaceSession&, std::string_view pictureId) {
    // Nothing is sent without a host or a picture id.
    if (m_hosts.pictureSpace.empty() || pictureId.empty()) {
        return;
    }
    const std::string space = withScheme(m_hosts.pictureSpace, "https");
    web::HttpRequest request;
    request.url = space + "/redaction/redaction/json.json?cmd=json_batch_delete&file_ids=" + formEscaped(pictureId) +
                  "&_input_charset=utf-8";
    // The Referer is the folder page on the same https host.
    request.headers = "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n"
                      "Accept: application/json, text/javascript, */*; q=0.01\r\nReferer: " +
                      space +
                      "/redaction/manager.htm?spm=686.1000925.a1zvx.d54.FsGLd1\r\nAccept-Language: zh-CN\r\n"
                      "Accept-Encoding: gzip, deflate\r\nUser-Agent: " +
                      std::string(kIeAgent) + "\r\nHost: " + authorityOf(m_hosts.pictureSpace) +
                      "\r\nConnection: Keep-Alive\r\n";
    request.cookies = jarCookiesFor(request.url);
    // The result is dropped: a failed delete is neither reported nor counted in a streak.
    static_cast<void>(web::fetchPageResult(request));
}

} // namespace fenwright::media
