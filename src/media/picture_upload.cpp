/*
 * Builds the content type and multipart body of the picture-space upload and reads the fields of
 * its answer. uploadBody writes the picture part, then appends the form fields from tailFields,
 * with every part opened by a kUploadBoundary line. uploadAnswerOf cuts the picture id, size and
 * address out of the answer by their surrounding markers.
 */
#include "media/picture_upload.h"

#include "text/markers.h"

namespace fenwright::media {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// The form fields after the picture and the closing boundary line. The values go straight in: filling placeholders
// one after the other would let a folder id that holds a later placeholder be rewritten.
std::string tailFields(const model::PictureSpaceSession& session, std::string_view maxWidth) {
    // The fields go out in this order; dirId takes the folder id unchanged, which uploadPicture
    // has already checked to be a plain token.
    const std::string_view fields[][2] = {
        {"upload_m", "NewFlash"},
        {"dirId", session.folderId},
        {"d", "1"},
        {"watermark", session.watermark ? "true" : "false"},
        {"compress", "false"},
        {"compressMaxWidth", maxWidth},
        {"compressRate", "0.75"},
        {"isPublic", session.isPublic ? "true" : "false"},
        {"privateKey", "null"},
        {"notify", "null"},
        {"bizCode", "tu"},
    };
    std::string tail;
    for (const auto& [name, value] : fields) {
        tail += std::string(kCrLf) + "--" + std::string(kUploadBoundary) + std::string(kCrLf) +
                "Content-Disposition: form-data; name=\"" + std::string(name) + "\"" + std::string(kCrLf) +
                std::string(kCrLf) + std::string(value);
    }
    // The closing line is "--", the boundary and "--", then a final CR LF.
    return tail + std::string(kCrLf) + "--" + std::string(kUploadBoundary) + "--" + std::string(kCrLf);
}

} // namespace

std::string uploadContentType() {
    return "flexpost/form-data;boundary=" + std::string(kUploadBoundary);
}

std::string uploadBody(std::string_view imageBytes, const model::PictureSpaceSession& session,
                       std::string_view maxWidth) {
    std::string body = "--" + std::string(kUploadBoundary) + std::string(kCrLf) +
                       "Content-Disposition: form-data; name=\"pic_file\"; filename=\"1.jpg\"" + std::string(kCrLf) +
                       "Content-Type: application/octet-stream" + std::string(kCrLf) + std::string(kCrLf);
    body += imageBytes;
    return body + tailFields(session, maxWidth);
}

UploadAnswer uploadAnswerOf(std::string_view answer) {
    // Each field is the text between two markers; a missing marker leaves that field empty, and
    // failure is always left empty here.
    return UploadAnswer{text::textBetween(answer, "pictureId\":\"", "\",\"pictureCategoryId"),
                        text::textBetween(answer, "sizes\":", ",\"sellerId"),
                        text::textBetween(answer, "fullUrl\":\"", "\",\"picDomainOption"),
                        {}};
}

} // namespace fenwright::media
