#pragma once

#include "media/picture_upload.h"
#include "media/publish_item_id.h"
#include "model/picture_space_session.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// The picture-space requests of a collection job: upload, protection query and delete, each with the session's
// cookie text. One client serves both workers at once.
namespace fenwright::media {

struct PictureSpaceHosts {
    std::string pictureSpace; // host settings: scheme, host, optional port
    std::string publish;
    std::string imageCdn;
};

class PictureSpaceClient {
public:
    // The least time between the answer of one upload and the next upload of the same worker.
    static constexpr std::chrono::milliseconds kUploadSpacing{450};

    // itemId is the program run's `publishItemId`, shared with later jobs.
    PictureSpaceClient(PictureSpaceHosts hosts, std::shared_ptr<PublishItemId> itemId);

    // `uploadPicture`: one upload of the bytes into the session's folder for worker 1 or 2, at least kUploadSpacing
    // after that worker's previous answer; the wait ends early once stopRequested says so.
    UploadAnswer uploadPicture(const model::PictureSpaceSession& session, std::string_view bytes,
                               std::string_view maxWidth, int workerIndex,
                               const std::function<bool()>& stopRequested = {});
    // The upload made once more when the first answer has no address.
    UploadAnswer uploadWithRetry(const model::PictureSpaceSession& session, std::string_view bytes,
                                 std::string_view maxWidth, int workerIndex,
                                 const std::function<bool()>& stopRequested = {});
    // `isProtectedPicture`: true unless the publish service answers "pass" for the picture of the address (a failed
    // query counts as protected).
    bool isProtectedPicture(const model::PictureSpaceSession& session, std::string_view address);
    // The same, with the cause (GBK, for the log) when the query itself failed.
    struct Protection {
        bool isProtected = true;
        std::string failure; // empty when the service answered
    };
    Protection protectionOf(const model::PictureSpaceSession& session, std::string_view address);
    // `deletePicture`: asks the picture space to delete the picture; the answer is not read.
    void deletePicture(const model::PictureSpaceSession& session, std::string_view pictureId);

private:
    void waitForSpacing(int workerIndex, const std::function<bool()>& stopRequested);
    void noteAnswer(int workerIndex);
    std::string fetchPublishItemId(const model::PictureSpaceSession& session);
    std::string cookiesForPublish(const model::PictureSpaceSession& session) const;

    PictureSpaceHosts m_hosts;
    std::shared_ptr<PublishItemId> m_itemId;
    std::mutex m_spacingLock;
    std::array<std::chrono::steady_clock::time_point, 3> m_lastAnswer{}; // by worker index; 0 for any other
};

} // namespace fenwright::media
