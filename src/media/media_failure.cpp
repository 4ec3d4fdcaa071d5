/*
 * Turns MediaFailure values into the log's words and builds failures from transport results. The
 * cause and the host are kept in separate fields here, so the log line can still be put back
 * together as cause + "：" + host.
 */
#include "media/media_failure.h"

#include "web/fetch_result.h"

namespace fenwright::media {

std::string_view mediaPartName(MediaPart part) {
    switch (part) {
    case MediaPart::Description:
        return "描述";
    case MediaPart::MobileDescription:
        return "手机描述";
    case MediaPart::GeneratedMobile:
        return "生成的手机描述";
    case MediaPart::DescriptionImage:
        return "描述图片";
    case MediaPart::MobileDescriptionImage:
        return "手机描述图片";
    case MediaPart::MainImage:
        return "宝贝主图";
    case MediaPart::PropertyImage:
        return "销售属性图片";
    }
    // Reached only for a value outside the listed enumerators.
    return "图片";
}

std::string failureLine(const MediaFailure& failure) {
    return std::string(mediaPartName(failure.part)) + "未取到：" + causeAndHost(failure);
}

std::string causeAndHost(const MediaFailure& failure) {
    // An empty host shows the placeholder "（无地址）" in its place.
    return failure.cause + "：" + (failure.host.empty() ? std::string("（无地址）") : failure.host);
}

MediaFailure transferFailure(MediaPart part, const web::FetchResult& result) {
    // the transport's line is cause + "：" + host; the host is kept apart for the item's outcome
    std::string cause = web::describeFailure(result);
    const std::string suffix = "：" + (result.host.empty() ? std::string("（无地址）") : result.host);
    // For example, the transport line "X：h" with host "h" becomes cause "X" and host "h". A line
    // that does not end in that suffix is kept whole as the cause. The sizes count bytes, so the
    // multi-byte "：" is removed completely.
    if (cause.ends_with(suffix)) {
        cause.resize(cause.size() - suffix.size());
    }
    return {part, std::move(cause), result.host};
}

} // namespace fenwright::media
