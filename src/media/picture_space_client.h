#pragma once

#include "media/picture_upload.h"
#include "media/publish_item_id.h"
#include "model/picture_space_session.h"
#include "web/fetch_result.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// The picture-space requests of a collection job: upload, protection query and delete, each with the cookies the
// shared jar holds for its own address (the session's cookie text only says that the seller logged in). One client
// serves both workers at once.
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
    // The longest one upload may take, however slowly the picture space answers.
    static constexpr std::chrono::milliseconds kUploadDeadline{60000};
    // A longer answer is no answer: the real ones are a few hundred bytes.
    static constexpr std::size_t kMaxUploadAnswerBytes = std::size_t{1} << 20;
    // After this many requests in a row to one service (the upload, the publish service) ran into their deadline,
    // the job's later requests to it fail at once with the same cause: a service that trickles costs two deadlines,
    // not one or two for every picture.
    static constexpr int kTimeoutsBeforeGivingUp = 2;

    // itemId is the program run's `publishItemId`, shared with later jobs.
    PictureSpaceClient(PictureSpaceHosts hosts, std::shared_ptr<PublishItemId> itemId);

    // `uploadPicture`: one upload of the bytes into the session's folder for worker 1 or 2, at least kUploadSpacing
    // after that worker's previous answer; the wait ends early once stopRequested says so.
    UploadAnswer uploadPicture(const model::PictureSpaceSession& session, std::string_view bytes,
                               std::string_view maxWidth, int workerIndex,
                               const std::function<bool()>& stopRequested = {});
    // The upload made once more when the picture space answered without an address (not when it did not answer, or
    // answered an address that cannot be used).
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

    // For tests: a shorter deadline than kUploadDeadline.
    void setUploadDeadline(std::chrono::milliseconds deadline) { m_uploadDeadline = deadline; }

private:
    void waitForSpacing(int workerIndex, const std::function<bool()>& stopRequested);
    enum class Service { Upload, Publish };
    void noteAnswer(int workerIndex);
    void noteOutcome(Service service, const web::FetchResult& outcome);
    std::string givenUpCause(Service service);
    std::string fetchPublishItemId();

    PictureSpaceHosts m_hosts;
    std::shared_ptr<PublishItemId> m_itemId;
    std::mutex m_spacingLock;
    std::array<std::chrono::steady_clock::time_point, 3> m_lastAnswer{}; // by worker index; 0 for any other
    struct TimeoutStreak {
        int inARow = 0;
        std::string cause; // of the last request that ran into its deadline
    };
    std::array<TimeoutStreak, 2> m_streaks{}; // by Service
    std::chrono::milliseconds m_uploadDeadline = kUploadDeadline;
};

} // namespace fenwright::media
