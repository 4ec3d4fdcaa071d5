#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fenwright::web {
struct FetchResult;
}

// What an item lost in the description and picture stages: one value per lost text or picture, so that the job can
// tell a whole item from one that is missing a part, and the log can name the cause and the host.
namespace fenwright::media {

// The kind of data that was lost.
enum class MediaPart {
    Description,            // the PC description text
    MobileDescription,      // the mobile description's page list
    GeneratedMobile,        // the page list of the service that generates a mobile description
    DescriptionImage,       // a picture of the PC description (an image or a background)
    MobileDescriptionImage, // a picture of the mobile description
    MainImage,              // a main picture (".tbi")
    PropertyImage,          // a sales-property picture (".tbi")
};

struct MediaFailure {
    MediaPart part = MediaPart::MainImage;
    std::string cause; // GBK: "连接超时", "不是图片", "空白占位图", "文件夹无法创建", ...
    std::string host;  // the host asked, or the folder that could not be written
};

using MediaFailures = std::vector<MediaFailure>;

// The caption of a part as the log names it: "描述", "手机描述", "描述图片", "手机描述图片", "宝贝主图",
// "销售属性图片".
std::string_view mediaPartName(MediaPart part);
// The log's words for a loss: the part's caption + "未取到：" + cause + "：" + host.
std::string failureLine(const MediaFailure& failure);
// cause + "：" + host, the form of the transport's failure lines.
std::string causeAndHost(const MediaFailure& failure);
// The failure of a transfer that gave no whole answer, with the transport's cause and the host asked.
MediaFailure transferFailure(MediaPart part, const web::FetchResult& result);

} // namespace fenwright::media
