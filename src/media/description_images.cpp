#include "media/description_images.h"

#include "text/gbk_text.h"
#include "text/pattern.h"
#include "text/regex_matcher.h"
#include "web/awaiting_work.h"

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace fenwright::media {
namespace {

struct PassRule {
    DescriptionPass pass;
    std::string pattern;
    std::string elementBefore; // the deleted element: this + captured + elementAfter
    std::string elementAfter;
    const char* label;
};

std::vector<PassRule> passRules() {
    const std::string quote = "\"";
    return {
        {DescriptionPass::PcImages, "<IMG .*?src=" + quote + "http://(.*?)\".*?>", "http://", "", " 个宝贝 描述图片 "},
        {DescriptionPass::MobileImages, "<img>http://(.*?)</img>", "<img>http://", "</img>", " 个宝贝 手机描述图片 "},
        {DescriptionPass::Backgrounds, "background=" + quote + "http://(.*?)" + quote, "http://", "",
         " 个宝贝 描述图片 "},
    };
}

// The text as the end of the job leaves it when it removes the promotional tables (the same pattern).
std::string withoutTables(const std::string& text) {
    return text::replaceByPattern(text, "<TABLE[\\s>][\\s\\S]*?</TABLE>", "");
}

// The addresses the pattern captures, each once, in the order first met; the PC passes replace an address in any
// letter case, so there the case does not tell two addresses apart.
std::vector<std::string> capturedAddresses(const std::string& pattern, const std::string& text, bool ignoreCase) {
    text::RegexMatcher matcher;
    matcher.compile(pattern);
    const int count = matcher.execute(text);
    std::vector<std::string> captured;
    std::set<std::string> met;
    for (int i = 1; i <= count; ++i) {
        std::string address = matcher.subMatch(i, 1);
        if (met.insert(ignoreCase ? text::asciiLower(address) : address).second) {
            captured.push_back(std::move(address));
        }
    }
    return captured;
}

// A description picture kept as a local file.
struct KeptFile {
    std::string name;
    std::size_t size = 0;
};

// What the three passes of one item share.
struct ItemTally {
    std::size_t mobileBytes = 0;
    std::map<std::string, KeptFile> keptFiles; // captured address → its local file
    SilentHosts silentHosts;
    MediaFailures failures;
    bool causeLogged = false; // one line per item says why a picture was lost
};

class PassRun {
public:
    PassRun(const PassRule& rule, std::string& text, const DescriptionImageRules& rules, DescriptionImageStore& store,
            const ImageProgress& progress, ItemTally& tally, DescriptionUploader* uploader)
        : m_rule(rule), m_text(text), m_mode(rules.mode), m_tablesRemovedAtEnd(rules.tablesRemovedAtEnd),
          m_store(store), m_progress(progress), m_tally(tally), m_uploader(uploader) {}

    void run() {
        runImages();
        if (m_unkept) {
            std::exchange(m_unkept, {})();
        }
    }

private:
    bool isMobile() const { return m_rule.pass == DescriptionPass::MobileImages; }
    MediaPart part() const { return isMobile() ? MediaPart::MobileDescriptionImage : MediaPart::DescriptionImage; }

    void runImages() {
        const std::vector<std::string> captured =
            capturedAddresses(m_rule.pattern, m_tablesRemovedAtEnd ? withoutTables(m_text) : m_text, !isMobile());
        const std::string count = std::to_string(captured.size());
        for (std::size_t i = 0; i < captured.size(); ++i) {
            const std::string of = std::to_string(i + 1) + "/" + count;
            log("  正在下载第:" + m_progress.itemOfTotal() + m_rule.label + of);
            if (const auto kept = m_uploader == nullptr ? m_tally.keptFiles.find(captured[i]) : m_tally.keptFiles.end();
                kept != m_tally.keptFiles.end()) {
                if (!reuse(captured, i, kept->second, of)) {
                    return;
                }
                continue;
            }
            DownloadedImage image = download(captured[i]);
            if (isFailedDownload(image.bytes) && !recovered(captured[i], image, of)) {
                lose(downloadFailure(part(), image));
                continue;
            }
            if (m_uploader != nullptr) {
                if (!upload(captured, i, image)) {
                    return;
                }
                continue;
            }
            if (isMobile() && !withinBudget(image.bytes.size(), of)) {
                removeFrom(captured, i);
                return;
            }
            m_unkept = [this, image = std::move(image), captured = captured[i]] {
                const StoredImage stored = m_store.store(image, m_rule.pass);
                if (!stored.address) {
                    lose({part(), stored.cause, stored.place});
                    return;
                }
                m_text = text::replaceAll(m_text, "http://" + captured, *stored.address, !isMobile());
                m_tally.keptFiles[captured] = {image.name, image.bytes.size()};
            };
        }
    }

    // An address an earlier pass kept as a local file points to that file; false when the pass ends here (the
    // mobile budget is used up).
    bool reuse(const std::vector<std::string>& captured, std::size_t i, const KeptFile& kept, const std::string& of) {
        const std::optional<std::string> address = m_store.storedAddress(kept.name, m_rule.pass);
        if (!address) {
            return true;
        }
        if (isMobile() && !withinBudget(kept.size, of)) {
            removeFrom(captured, i);
            return false;
        }
        m_text = text::replaceAll(m_text, "http://" + captured[i], *address, !isMobile());
        return true;
    }

    void removeFrom(const std::vector<std::string>& captured, std::size_t first) {
        for (std::size_t later = first; later < captured.size(); ++later) {
            removeElement(captured[later]);
        }
    }

    // One line per item says why a picture was lost; every loss is kept for the item's outcome.
    void lose(MediaFailure failure) {
        if (!std::exchange(m_tally.causeLogged, true)) {
            log(" 第：" + std::to_string(m_progress.itemNumber) + " 个宝贝 " + failureLine(failure));
        }
        m_tally.failures.push_back(std::move(failure));
    }

    // The image before is kept while this one's answer is on its way. A host that let a picture of the item time
    // out is not asked again.
    DownloadedImage download(const std::string& captured) {
        if (const MediaFailure* silent = m_tally.silentHosts.failureOf(captured)) {
            return {{}, {}, silent->host, silent->cause, true};
        }
        web::AwaitingWork keeping(std::exchange(m_unkept, {}));
        DownloadedImage image = downloadImage(captured);
        keeping.finish();
        if (image.timedOut) {
            m_tally.silentHosts.remember(downloadFailure(part(), image));
        }
        return image;
    }

    void log(const std::string& message) const { m_progress.logLine(" 线程：" + m_progress.worker() + message); }

    // The image goes to the picture space; false when the pass ends here (the mobile budget is used up).
    bool upload(const std::vector<std::string>& captured, std::size_t i, const DownloadedImage& image) {
        const bool mobile = m_rule.pass == DescriptionPass::MobileImages;
        const DescriptionUpload uploaded = m_uploader->upload(image.bytes, mobile, m_tally.mobileBytes);
        if (!uploaded.failure.empty()) {
            log("  " + uploaded.failure);
        }
        const UploadPosition at{m_progress.workerIndex, m_progress.itemNumber, m_progress.total,
                                static_cast<int>(i + 1), static_cast<int>(captured.size())};
        for (const std::string& message : uploadLogMessages(uploaded.outcome, mobile, at)) {
            m_progress.logLine(message);
        }
        switch (uploaded.outcome) {
        case UploadOutcome::Stored:
            m_text = text::replaceAll(m_text, "http://" + captured[i], uploaded.address, true);
            return true;
        case UploadOutcome::Failed:
            // the upload's own lines said so
            m_tally.failures.push_back(
                {part(), uploaded.failure.empty() ? std::string("上传到图片空间失败") : uploaded.failure, {}});
            removeElement(captured[i]);
            return true;
        case UploadOutcome::Protected:
            removeElement(captured[i]);
            return true;
        case UploadOutcome::OverBudget:
            removeFrom(captured, i);
            return false;
        }
        return true;
    }

    // The failure mode's answer to a failed image: true when a second try brought it.
    bool recovered(const std::string& captured, DownloadedImage& image, const std::string& of) {
        const std::string prefix = "  第:" + m_progress.itemOfTotal() + " 个宝贝 描述图片 字节集为0 ";
        switch (m_mode) {
        case FailureMode::Keep:
            return false;
        case FailureMode::Delete:
            removeElement(captured);
            log(prefix + "已经删除 " + of);
            return false;
        case FailureMode::DownloadAgain:
            if (image.timedOut) { // the host does not answer: asking again would only wait again
                removeElement(captured);
                return false;
            }
            log(prefix + "正在重新下载 " + of);
            image = downloadImageAgain(captured);
            if (isFailedDownload(image.bytes)) {
                removeElement(captured);
                return false;
            }
            return true;
        }
        return false;
    }

    bool withinBudget(std::size_t bytes, const std::string& of) {
        m_tally.mobileBytes += bytes;
        if (m_tally.mobileBytes <= kMobileImageBudget) {
            return true;
        }
        log("  第" + m_progress.itemOfTotal() + " 个宝贝" + of +
            " 张手机描述图片检测已超过2560KB，置空且将后续图片置空 ");
        return false;
    }

    void removeElement(const std::string& captured) {
        m_text = text::replaceAll(m_text, m_rule.elementBefore + captured + m_rule.elementAfter, "", true);
    }

    const PassRule& m_rule;
    std::string& m_text;
    FailureMode m_mode;
    bool m_tablesRemovedAtEnd;
    DescriptionImageStore& m_store;
    const ImageProgress& m_progress;
    ItemTally& m_tally;
    DescriptionUploader* m_uploader;
    std::function<void()> m_unkept; // stores the image downloaded last and puts its address into the text
};

} // namespace

FailureMode failureModeOf(int setting) {
    return setting == 1 ? FailureMode::Keep : setting == 2 ? FailureMode::Delete : FailureMode::DownloadAgain;
}

MediaFailures storeDescriptionImages(DescriptionImageTexts texts, const DescriptionImageRules& rules,
                                     DescriptionImageStore& store, const ImageProgress& progress,
                                     DescriptionUploader* uploader) {
    ItemTally tally;
    for (const PassRule& rule : passRules()) {
        std::string& text = rule.pass == DescriptionPass::MobileImages ? texts.wirelessDesc : texts.description;
        PassRun(rule, text, rules, store, progress, tally, uploader).run();
    }
    return std::move(tally.failures);
}

} // namespace fenwright::media
