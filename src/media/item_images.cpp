#include "media/item_images.h"

#include "media/folder_names.h"
#include "media/image_download.h"
#include "media/image_store.h"
#include "web/digest.h"
#include "web/fetch.h"
#include "web/fetch_result.h"
#include "web/markers.h"
#include "web/regex_matcher.h"

#include <atomic>
#include <vector>

namespace fenwright::media {
namespace {

constexpr int kMaxNameAttempts = 100;

std::atomic<unsigned long long> g_tbiCounter{0};

web::FetchResult fetchImage(const std::string& address) {
    web::HttpRequestEx request;
    request.url = "http:" + address;
    request.maxBodyBytes = kMaxImageBytes;
    return web::fetchPageExResult(request);
}

// Writes the image as a new ".tbi" file; its name, or empty when no file could be written.
std::string writeTbi(const ItemImageSource& item, const std::string& imageFolder, const std::string& bytes) {
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::string name = tbiName(item.title, item.itemId);
        if (writeNewFile(nativePath(imageFolder + "/" + name + ".tbi"), bytes)) {
            return name;
        }
    }
    return {};
}

void logItemLine(const ImageProgress& progress, const std::string& message) {
    progress.logLine(" 线程：" + progress.worker() + message);
}

// Fetches and writes one picture; its ".tbi" name, or empty when the transfer or the write failed or the picture
// is protected. A failed transfer is no picture: it is left out, and the first cause of an item's kind of picture
// is logged. A protected picture is logged and left out.
class TbiWriter {
public:
    TbiWriter(const ItemImageSource& item, const std::string& imageFolder, const ImageProgress& progress,
              const char* kind, const ProtectedPictureCheck& isProtected)
        : m_item(item), m_imageFolder(imageFolder), m_progress(progress), m_kind(kind), m_isProtected(isProtected) {}

    std::string store(const std::string& address, std::size_t image, std::size_t count) {
        const web::FetchResult result = fetchImage(address);
        if (!result.ok()) {
            if (!m_causeLogged) {
                m_causeLogged = true;
                logItemLine(m_progress, " 第：" + std::to_string(m_progress.itemNumber) + " 个宝贝 " + m_kind +
                                            "未取到：" + web::describeFailure(result));
            }
            return {};
        }
        if (m_isProtected && m_isProtected(result.body)) {
            logItemLine(m_progress,
                        "  检测第" + std::to_string(image) + "/" + std::to_string(count) + " 张宝贝图片有保护已置空 ");
            return {};
        }
        return writeTbi(m_item, m_imageFolder, result.body);
    }

private:
    const ItemImageSource& m_item;
    const std::string& m_imageFolder;
    const ImageProgress& m_progress;
    const char* m_kind;
    const ProtectedPictureCheck& m_isProtected;
    bool m_causeLogged = false;
};

} // namespace

std::string tbiName(std::string_view title, std::string_view itemId) {
    return web::md5Text(web::unixTimeText() + std::string(title) + std::string(itemId) +
                        std::to_string(g_tbiCounter.fetch_add(1)));
}

std::string storeMainImages(const ItemImageSource& item, const std::string& imageFolder, PictureLayout layout,
                            bool swapImages, const ImageProgress& progress, const ProtectedPictureCheck& isProtected) {
    logItemLine(progress, "  开始下载 第：" + progress.itemOfTotal() + "  个宝贝   宝贝主图数据！");
    std::vector<std::string> addresses;
    if (item.isMall) {
        web::textBetweenAll(item.pageText, "<a href=\"#\"><img src=\"", "_60x60q90.jpg", addresses);
    } else {
        web::textBetweenAll(item.pageText, "<img data-src=\"", "_50x50.jpg", addresses);
    }
    TbiWriter writer(item, imageFolder, progress, "宝贝主图", isProtected);
    std::string picture;
    int position = 0;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        logItemLine(progress, "  正在下载 第：" + std::to_string(i + 1) + "/" + std::to_string(addresses.size()) +
                                  "  张 宝贝主图数据... ");
        const std::string name = writer.store(addresses[i], i + 1, addresses.size());
        if (!name.empty()) {
            picture += mainImageEntry(name, layout, position++);
        }
    }
    if (swapImages) {
        picture = swapImages13(picture);
    }
    logItemLine(progress, "  下载完毕 第：" + progress.itemOfTotal() + "  个宝贝   宝贝主图数据！");
    return picture;
}

std::string storePropertyImages(const ItemImageSource& item, const std::string& imageFolder, PictureLayout layout,
                                std::string picture, const ImageProgress& progress,
                                const ProtectedPictureCheck& isProtected) {
    logItemLine(progress, "  开始下载 第：" + progress.itemOfTotal() + "  个宝贝   销售属性图片数据！");
    web::RegexMatcher matcher;
    matcher.compile("<li data-value=\"(.*?)\".*?>\\s*?<a.*?style=\"background:url\\((.*?(jpg|gif|png))_.*? center "
                    "no-repeat;\">");
    const int count = matcher.execute(item.pageText);
    TbiWriter writer(item, imageFolder, progress, "销售属性图片", isProtected);
    for (int i = 1; i <= count; ++i) {
        logItemLine(progress,
                    "  正在下载 第：" + std::to_string(i) + "/" + std::to_string(count) + "  张 销售属性图片数据... ");
        const std::string name =
            writer.store(matcher.subMatch(i, 2), static_cast<std::size_t>(i), static_cast<std::size_t>(count));
        if (!name.empty()) {
            picture += propertyImageEntry(name, layout, matcher.subMatch(i, 1));
        }
    }
    logItemLine(progress, "  下载完毕 第：" + progress.itemOfTotal() + "  个宝贝   销售属性图片数据！");
    return picture;
}

} // namespace fenwright::media
