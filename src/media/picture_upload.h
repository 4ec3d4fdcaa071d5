#pragma once

#include "model/picture_space_session.h"

#include <string>
#include <string_view>

// The picture-space upload request: its multipart body and the fields of its answer.
namespace fenwright::media {

// The boundary token; every boundary line of the body is "--" followed by it.
inline constexpr std::string_view kUploadBoundary = "----------NzE2QjhBN0EtQkVFMS05RDM5LTdGMTEtQjhCNENFMDZCN0M3";
// The media type the picture space reads, with the boundary.
std::string uploadContentType();

// The body: the picture part, the image bytes, then the eleven form fields and the closing boundary line.
// maxWidth is "0" for PC description images and protection checks, "620" for mobile description images.
std::string uploadBody(std::string_view imageBytes, const model::PictureSpaceSession& session,
                       std::string_view maxWidth);

// What an upload answer says; a part is empty when the answer lacks it.
struct UploadAnswer {
    std::string pictureId;
    std::string size;
    std::string address;
    std::string failure; // why no answer came (GBK, cause and host); empty when the picture space answered

    // "id,size,address", the text `uploadPicture` gives its callers.
    std::string text() const { return pictureId + "," + size + "," + address; }
};

// The fields of an answer (GBK text).
UploadAnswer uploadAnswerOf(std::string_view answer);

} // namespace fenwright::media
