/*
 * Turns a FetchResult's failure into a one-line log text: cause, full-width colon, then host.
 */
#include "web/fetch_result.h"

namespace fenwright::web {
namespace {

std::string causeText(const FetchResult& result) {
    switch (result.failure) {
    case FetchFailure::None:
        return {};
    case FetchFailure::Timeout:
        return "连接超时";
    case FetchFailure::Refused:
        return "连接被拒绝";
    case FetchFailure::Tls:
        return "安全连接失败（证书不受信任或握手出错）";
    case FetchFailure::TooLarge:
        return "返回内容过大";
    case FetchFailure::Cancelled:
        return "请求已取消";
    case FetchFailure::HttpError:
        // The status number is appended, so a 404 gives the cause text followed by "404".
        return "服务器返回错误" + std::to_string(result.status);
    case FetchFailure::Other:
        // Other falls through to the generic network-error text.
        break;
    }
    return "网络错误";
}

} // namespace

std::string describeFailure(const FetchResult& result) {
    if (result.ok()) {
        return {};
    }
    // An empty host is shown with a placeholder, so the line never ends on a bare colon.
    return causeText(result) + "：" + (result.host.empty() ? std::string("（无地址）") : result.host);
}

} // namespace fenwright::web
