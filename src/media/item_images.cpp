#include "media/item_images.h"

#include "media/folder_names.h"
#include "media/image_download.h"
#include "media/image_store.h"
#include "text/markers.h"
#include "text/regex_matcher.h"
#include "web/awaiting_work.h"
#include "web/digest.h"
#include "web/fetch.h"
#include "web/fetch_result.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace fenwright::media {
namespace {

constexpr int kMaxNameAttempts = 100;

std::atomic<unsigned long long> g_tbiCounter{0};

web::FetchResult fetchImage(const std::string& address) {
    web::HttpRequestEx request;
    request.url = "http:" + address;
    request.maxBodyBytes = kMaxImageBytes;
    request.fromPage = true;
    return web::fetchPageExResult(request);
}

// Writes the image as a new ".tbi" file; its name, or empty when no file could be written. Another name is tried
// only when the name was taken: a full disk or a folder that cannot be written fails at once.
std::string writeTbi(const ItemImageSource& item, const std::string& imageFolder, const std::string& bytes,
                     const ImageProgress& progress) {
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::string name = tbiName(item.title, item.itemId);
        const std::filesystem::path path = nativePath(imageFolder + "/" + name + ".tbi");
        if (writeNewFile(path, bytes)) {
            progress.noteCreated(name + ".tbi");
            return name;
        }
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
            return {};
        }
    }
    return {};
}

void logItemLine(const ImageProgress& progress, const std::string& message) {
    progress.logLine(" 线程：" + progress.worker() + message);
}

// Fetches and writes the pictures of one kind, one after another. A failed transfer, or an answer that is no
// picture (a page, a text, nothing, the blank placeholder), is left out and kept among the failures; the first
// cause of an item's kind of picture is logged. A protected picture is logged and left out. Writing a picture
// waits for the next one's fetch to be on its way, or for finish().
class TbiWriter {
public:
    // What a written picture's ".tbi" name goes to.
    using Kept = std::function<void(const std::string& name)>;

    TbiWriter(const ItemImageSource& item, const std::string& imageFolder, const ImageProgress& progress,
              MediaPart part, const ProtectedPictureCheck& isProtected, MediaFailures& failures)
        : m_item(item), m_imageFolder(imageFolder), m_progress(progress), m_part(part), m_isProtected(isProtected),
          m_failures(failures) {}

    // Fetches picture `image` of count; once it is written, kept gets its name (never when the transfer or the
    // write failed or the picture is protected).
    void store(const std::string& address, std::size_t image, std::size_t count, Kept kept) {
        if (const MediaFailure* silent = m_silentHosts.failureOf(address)) {
            lose(*silent); // the host let a picture of the item time out: it is not asked again
            return;
        }
        // the picture before is written while this one's answer is on its way
        web::AwaitingWork writing(std::exchange(m_unwritten, {}));
        web::FetchResult result = fetchImage(address);
        writing.finish();
        if (!result.ok()) {
            if (result.failure == web::FetchFailure::Timeout) {
                m_silentHosts.remember(transferFailure(m_part, result));
            }
            lose(transferFailure(m_part, result));
            return;
        }
        if (std::string fault = pictureFault(result.body); !fault.empty()) {
            lose({m_part, std::move(fault), result.host});
            return;
        }
        if (m_isProtected && m_isProtected(result.body)) {
            logItemLine(m_progress,
                        "  检测第" + std::to_string(image) + "/" + std::to_string(count) + " 张宝贝图片有保护已置空 ");
            return;
        }
        m_unwritten = [this, bytes = std::move(result.body), kept = std::move(kept)] {
            if (const std::string name = writeTbi(m_item, m_imageFolder, bytes, m_progress); !name.empty()) {
                kept(name);
            } else {
                lose({m_part, "文件无法写入", m_imageFolder});
            }
        };
    }

    // Writes the last picture fetched.
    void finish() {
        if (m_unwritten) {
            std::exchange(m_unwritten, {})();
        }
    }

private:
    void lose(MediaFailure failure) {
        if (m_failures.empty()) { // one line per item and kind of picture
            logItemLine(m_progress,
                        " 第：" + std::to_string(m_progress.itemNumber) + " 个宝贝 " + failureLine(failure));
        }
        m_failures.push_back(std::move(failure));
    }

    const ItemImageSource& m_item;
    const std::string& m_imageFolder;
    const ImageProgress& m_progress;
    MediaPart m_part;
    const ProtectedPictureCheck& m_isProtected;
    MediaFailures& m_failures;
    SilentHosts m_silentHosts;
    std::function<void()> m_unwritten; // writes the picture fetched last
};

} // namespace

std::string tbiName(std::string_view title, std::string_view itemId) {
    return web::md5Text(web::unixTimeText() + std::string(title) + std::string(itemId) +
                        std::to_string(g_tbiCounter.fetch_add(1)));
}

StoredPictures storeMainImages(const ItemImageSource& item, const std::string& imageFolder, PictureLayout layout,
                               bool swapImages, const ImageProgress& progress,
                               const ProtectedPictureCheck& isProtected) {
    logItemLine(progress, "  开始下载 第：" + progress.itemOfTotal() + "  个宝贝   宝贝主图数据！");
    std::vector<std::string> addresses;
    if (item.isMall) {
        text::textBetweenAll(item.pageText, "<a href=\"#\"><img src=\"", "_60x60q90.jpg", addresses);
    } else {
        text::textBetweenAll(item.pageText, "<img data-src=\"", "_50x50.jpg", addresses);
    }
    StoredPictures stored;
    std::string& picture = stored.picture;
    TbiWriter writer(item, imageFolder, progress, MediaPart::MainImage, isProtected, stored.failures);
    int position = 0;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        logItemLine(progress, "  正在下载 第：" + std::to_string(i + 1) + "/" + std::to_string(addresses.size()) +
                                  "  张 宝贝主图数据... ");
        writer.store(addresses[i], i + 1, addresses.size(),
                     [&](const std::string& name) { picture += mainImageEntry(name, layout, position++); });
    }
    writer.finish();
    if (swapImages) {
        picture = swapImages13(picture);
    }
    logItemLine(progress, "  下载完毕 第：" + progress.itemOfTotal() + "  个宝贝   宝贝主图数据！");
    return stored;
}

StoredPictures storePropertyImages(const ItemImageSource& item, const std::string& imageFolder, PictureLayout layout,
                                   std::string picture, const ImageProgress& progress,
                                   const ProtectedPictureCheck& isProtected) {
    logItemLine(progress, "  开始下载 第：" + progress.itemOfTotal() + "  个宝贝   销售属性图片数据！");
    text::RegexMatcher matcher;
    matcher.compile("<li data-value=\"(.*?)\".*?>\\s*?<a.*?style=\"background:url\\((.*?(jpg|gif|png))_.*? center "
                    "no-repeat;\">");
    const int count = matcher.execute(item.pageText);
    StoredPictures stored{std::move(picture), {}};
    TbiWriter writer(item, imageFolder, progress, MediaPart::PropertyImage, isProtected, stored.failures);
    for (int i = 1; i <= count; ++i) {
        logItemLine(progress,
                    "  正在下载 第：" + std::to_string(i) + "/" + std::to_string(count) + "  张 销售属性图片数据... ");
        writer.store(matcher.subMatch(i, 2), static_cast<std::size_t>(i), static_cast<std::size_t>(count),
                     [&, value = matcher.subMatch(i, 1)](const std::string& name) {
                         stored.picture += propertyImageEntry(name, layout, value);
                     });
    }
    writer.finish();
    logItemLine(progress, "  下载完毕 第：" + progress.itemOfTotal() + "  个宝贝   销售属性图片数据！");
    return stored;
}

} // namespace fenwright::media
