/*
 * Runs DescriptionUploader against the simulator's picture space with a fresh simulator for each
 * case, using the session from PictureSpaceSim. Each case checks the outcome, the running mobile
 * byte total, the number of upload requests, whether the picture stays or was deleted, and the
 * returned address. A second test checks the log messages that each outcome produces for one
 * position.
 */
#include "media/description_upload.h"
#include "picture_space_sim.h"

namespace {

using namespace fenwright::media;

using DescriptionUploadSim = PictureSpaceSim;

TEST_F(DescriptionUploadSim, OutcomesOfOneImage) {
    struct Case {
        const char* name;
        bool mobile;
        int omittedAddresses;
        bool guarded;         // the picture is under image protection
        bool deleteProtected; // the wizard's option
        std::size_t totalBefore;
        UploadOutcome outcome;
        std::size_t uploads;
        bool kept; // the picture is still in the picture space afterwards
        const char* width;
    };
    // The picture is five bytes. Starting from budget - 5 the total lands exactly on the budget
    // and the picture is stored; starting from budget - 4 it passes the budget by one byte and the
    // picture is refused and deleted.
    const std::size_t budget = DescriptionUploader::kMobileBudget;
    // One answer without an address leads to a second upload that succeeds, while two such answers
    // fail after two uploads. A protected picture is deleted only when the option is on; otherwise
    // it counts as stored.
    const Case cases[] = {
        {"PC image", false, 0, false, true, 0, UploadOutcome::Stored, 1, true, "0"},
        {"mobile image at width 620", true, 0, false, false, 0, UploadOutcome::Stored, 1, true, "620"},
        {"first answer without address", false, 1, false, false, 0, UploadOutcome::Stored, 2, true, "0"},
        {"no address twice", false, 2, false, false, 0, UploadOutcome::Failed, 2, true, "0"},
        {"protected and deleted", false, 0, true, true, 0, UploadOutcome::Protected, 1, false, "0"},
        {"protected, option off", false, 0, true, false, 0, UploadOutcome::Stored, 1, true, "0"},
        {"mobile budget reached exactly", true, 0, false, false, budget - 5, UploadOutcome::Stored, 1, true, "620"},
        {"mobile budget passed by one byte", true, 0, false, false, budget - 4, UploadOutcome::OverBudget, 1, false,
         "620"},
    };
    const std::string bytes = "image";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new simulator per case keeps requests, pictures and deletions from leaking between
        // cases, so the net config is pointed at each one in turn.
        fenwright::testsupport::SimFixture fresh;
        fenwright::web::setNetConfig({fresh.server().caFile().string(), fresh.server().resolveEntries()});
        marketsim::PictureSpace& pictures = fresh.server().pictureSpace();
        pictures.omitAddressOfNext(c.omittedAddresses);
        if (c.guarded) {
            pictures.protectContent(bytes);
        }
        PictureSpaceClient client({fresh.roleUrl("pictureSpace"), fresh.roleUrl("publish"), fresh.roleUrl("imageCdn")},
                                  nullptr);
        DescriptionUploader uploader(client, session, c.deleteProtected, 1);
        std::size_t total = c.totalBefore;
        const DescriptionUpload result = uploader.upload(bytes, c.mobile, total);
        EXPECT_EQ(result.outcome, c.outcome);
        // The total grows by the byte size for mobile pictures only, and it grows whatever the
        // outcome, over budget included.
        EXPECT_EQ(total, c.totalBefore + (c.mobile ? bytes.size() : 0));
        std::size_t uploads = 0;
        for (const auto& request : fresh.server().requests()) {
            uploads += request.target.find("cmd=json_file_upload") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(uploads, c.uploads);
        const auto kept = pictures.pictures();
        // Stops the case when a picture should remain but the space is empty, before back() is
        // called.
        ASSERT_FALSE(kept.empty() && c.kept);
        if (c.kept) {
            // The stored picture asks for width 620 when mobile and 0 otherwise.
            EXPECT_EQ(kept.back().compressMaxWidth, c.width);
        }
        if (c.outcome == UploadOutcome::Stored) {
            EXPECT_EQ(result.address,
                      fresh.server().baseUrl("img.sim.test") + "/imgextra/space/" + kept.back().fileName);
        } else {
            EXPECT_EQ(result.address, "");
        }
        // A deletion was recorded exactly when the picture does not remain.
        EXPECT_EQ(pictures.deletedIds().empty(), c.kept);
    }
}

TEST(DescriptionUploadLog, MessagesOfEachOutcome) {
    // The values give the thread (2), the item and its total (3/10), and the picture and its total
    // (4/5) in each message.
    const UploadPosition at{2, 3, 10, 4, 5};
    struct Case {
        UploadOutcome outcome;
        bool mobile;
        std::vector<std::string> messages;
    };
    // Protected yields the success line followed by a second line; every other outcome yields a
    // single line. The mobile flag changes only the picture wording.
    const Case cases[] = {
        {UploadOutcome::Stored, false, {" 线程：2  上传第3/10 个宝贝4/5 张描述图片到图片空间成功 "}},
        {UploadOutcome::Stored, true, {" 线程：2  上传第3/10 个宝贝4/5 张手机描述图片到图片空间成功 "}},
        {UploadOutcome::Failed, false, {" 线程：2  上传第3/10 个宝贝4/5 张描述图片到图片空间失败已置空 "}},
        {UploadOutcome::Failed, true, {" 线程：2  上传第3/10 个宝贝4/5 张手机描述图片到图片空间失败已置空 "}},
        {UploadOutcome::Protected,
         true,
         {" 线程：2  上传第3/10 个宝贝4/5 张手机描述图片到图片空间成功 ",
          " 线程：2  检测第3/10 个宝贝4/5 张手机描述图片有保护已置空 "}},
        {UploadOutcome::OverBudget,
         true,
         {" 线程：2  上传第3/10 个宝贝4/5 张手机描述图片检测已超过2560KB，置空且将后续图片置空 "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uploadLogMessages(c.outcome, c.mobile, at), c.messages);
    }
}

} // namespace
