/*
 * Sends description pictures to the picture space through PictureSpaceClient and turns each answer
 * into an outcome the image pass acts on. For a mobile picture the reported size is added to the
 * caller's running total before anything else. So a picture past the budget is deleted even when
 * its address is usable. Log lines are built apart from the upload, from an outcome and an
 * UploadPosition.
 */
#include "media/description_upload.h"

#include <charconv>

namespace fenwright::media {
namespace {

std::size_t reportedSize(const std::string& size) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), value);
    // A size that is empty, is not a plain decimal number or has trailing text counts as 0 bytes:
    // "12345" gives 12345, "12k" gives 0.
    return error == std::errc() && end == size.data() + size.size() ? value : 0;
}

std::string positionText(const char* verb, const UploadPosition& at) {
    // Example: worker 2, item 3 of 10, image 4 of 7 and verb "上传第" give " 线程：2  上传第3/10 个宝贝4/7".
    return " 线程：" + std::to_string(at.worker) + "  " + verb + std::to_string(at.itemNumber) + "/" +
           std::to_string(at.total) + " 个宝贝" + std::to_string(at.image) + "/" + std::to_string(at.count);
}

} // namespace

DescriptionUploader::DescriptionUploader(PictureSpaceClient& client, const model::PictureSpaceSession& session,
                                         bool deleteProtected, int workerIndex, std::function<bool()> stopRequested)
    : m_client(client), m_session(session), m_deleteProtected(deleteProtected), m_workerIndex(workerIndex),
      m_stopRequested(std::move(stopRequested)) {}

DescriptionUpload DescriptionUploader::upload(std::string_view bytes, bool mobile, std::size_t& mobileTotal) {
    const UploadAnswer answer =
        m_client.uploadWithRetry(m_session, bytes, mobile ? "620" : "0", m_workerIndex, m_stopRequested);
    if (mobile) {
        mobileTotal += reportedSize(answer.size);
        // The total only grows, so once it passes the budget every later mobile picture of the
        // item is also uploaded, deleted and reported OverBudget. Example: 2,600,000 + 30,000 =
        // 2,630,000, which is over 2,621,440.
        if (mobileTotal > kMobileBudget) {
            m_client.deletePicture(m_session, answer.pictureId);
            return {UploadOutcome::OverBudget, {}, {}};
        }
    }
    if (answer.address.empty()) {
        return {UploadOutcome::Failed, {}, answer.failure};
    }
    if (m_deleteProtected && m_client.isProtectedPicture(m_session, answer.address)) {
        m_client.deletePicture(m_session, answer.pictureId);
        return {UploadOutcome::Protected, {}, {}};
    }
    return {UploadOutcome::Stored, answer.address, {}};
}

bool dropIfProtected(PictureSpaceClient& client, const model::PictureSpaceSession& session, std::string_view bytes,
                     int workerIndex, const std::function<bool()>& stopRequested) {
    const UploadAnswer answer = client.uploadWithRetry(session, bytes, "0", workerIndex, stopRequested);
    if (!client.isProtectedPicture(session, answer.address)) {
        return false;
    }
    client.deletePicture(session, answer.pictureId);
    return true;
}

std::vector<std::string> uploadLogMessages(UploadOutcome outcome, bool mobile, const UploadPosition& at) {
    const std::string kind = mobile ? " 张手机描述图片" : " 张描述图片";
    switch (outcome) {
    case UploadOutcome::Stored:
        return {positionText("上传第", at) + kind + "到图片空间成功 "};
    case UploadOutcome::Failed:
        return {positionText("上传第", at) + kind + "到图片空间失败已置空 "};
    case UploadOutcome::Protected:
        return {positionText("上传第", at) + kind + "到图片空间成功 ",
                positionText("检测第", at) + kind + "有保护已置空 "};
    case UploadOutcome::OverBudget:
        // This line speaks of mobile pictures whatever `mobile` says.
        return {positionText("上传第", at) + " 张手机描述图片检测已超过2560KB，置空且将后续图片置空 "};
    }
    return {};
}

} // namespace fenwright::media
