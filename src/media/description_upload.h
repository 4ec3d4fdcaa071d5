#pragma once

#include "media/picture_space_client.h"
#include "model/picture_space_session.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A description image that goes to the seller's picture space instead of a local file: uploaded (once more when the
// answer has no address), counted against the mobile budget by the size the picture space reports, checked for
// image protection when asked, and deleted again when it cannot be used.
namespace fenwright::media {

enum class UploadOutcome {
    Stored,     // the description points to `address`
    Failed,     // no address even on the second try: the image leaves the description
    Protected,  // under image protection: deleted from the picture space, the image leaves the description
    OverBudget, // a mobile image past the budget: deleted, it and every later image leave the description
};

struct DescriptionUpload {
    UploadOutcome outcome = UploadOutcome::Failed;
    std::string address;
    std::string failure; // for the log when no answer came at all (GBK, cause and host)
};

class DescriptionUploader {
public:
    // The mobile description's images of one item may total this many bytes, as the picture space counts them.
    static constexpr std::size_t kMobileBudget = 2621440;

    DescriptionUploader(PictureSpaceClient& client, const model::PictureSpaceSession& session, bool deleteProtected,
                        int workerIndex, std::function<bool()> stopRequested = {});

    // One accepted image of the PC description (width "0") or of the mobile description (width "620");
    // `mobileTotal` is the item's running total of mobile image sizes.
    DescriptionUpload upload(std::string_view bytes, bool mobile, std::size_t& mobileTotal);

private:
    PictureSpaceClient& m_client;
    const model::PictureSpaceSession& m_session;
    bool m_deleteProtected;
    int m_workerIndex;
    std::function<bool()> m_stopRequested;
};

// For main and sales-property pictures: uploads the bytes (once more without address), asks whether the picture is
// under image protection and deletes it again when it is; a picture that is not stays in the picture space.
bool dropIfProtected(PictureSpaceClient& client, const model::PictureSpaceSession& session, std::string_view bytes,
                     int workerIndex, const std::function<bool()>& stopRequested = {});

// Where an upload stands in the item's progress lines: worker, item n of total, image i of c.
struct UploadPosition {
    int worker = 0;
    int itemNumber = 0;
    int total = 0;
    int image = 0;
    int count = 0;
};

// The operation log's messages for an upload's outcome (without the time stamp): one line, or for a protected
// image the success line and then the protection line.
std::vector<std::string> uploadLogMessages(UploadOutcome outcome, bool mobile, const UploadPosition& at);

} // namespace fenwright::media
