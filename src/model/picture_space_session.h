#pragma once

#include <string>

namespace fenwright::model {

// What the wizard's "确认" keeps for uploads to the seller's picture space; read by both workers. The cookie text
// is a login: it stays in memory, goes only to the picture space and the publish service, and is never logged.
struct PictureSpaceSession {
    std::string cookies;
    std::string folderId;
    bool isPublic = false;  // "上传为非防盗链图片"
    bool watermark = false; // "添加水印（水印在淘宝图片空间设置）"
};

} // namespace fenwright::model
