/*
 * Builds the item stages that fetch an item's descriptions and store its description, main and
 * property pictures, then assembles the whole pipeline of an item. Each stage reads the shared
 * StageContext (task, settings, hosts, stop control) and writes its results into the ItemWork
 * record, adding each media loss to the row through noteLosses. Stages that may use the picture
 * space get it through a wrapper lambda that holds a copy of the shared_ptr, so the client lives
 * as long as those stages do. pipelineStages joins these with the collect stages and the hidden
 * link, and inStageOrder sets the final order.
 */
#include "collect/media_stages.h"

#include "collect/host_address.h"
#include "collect/stage_order.h"
#include "media/description_fetch.h"
#include "media/description_images.h"
#include "media/description_text.h"
#include "media/hidden_link.h"
#include "media/item_images.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

namespace fenwright::collect {
namespace {

media::ImageProgress progressOf(const ItemTask& task) {
    return {task.workerIndex, task.itemNumber, task.total, task.logLine, task.created};
}

media::PictureLayout pictureLayoutOf(const StageContext& context) {
    return context.settings.layout == model::PackageLayout::Assistant4 ? media::PictureLayout::Assistant4
                                                                       : media::PictureLayout::Assistant5;
}

// keepReference maps to Keep and deleteImage to Delete; retryThenDelete and none both fall through
// to DownloadAgain, as does any value outside the enum, since the return follows the switch.
media::FailureMode failureModeOf(app::FailureMode mode) {
    switch (mode) {
    case app::FailureMode::keepReference:
        return media::FailureMode::Keep;
    case app::FailureMode::deleteImage:
        return media::FailureMode::Delete;
    case app::FailureMode::retryThenDelete:
    case app::FailureMode::none:
        break;
    }
    return media::FailureMode::DownloadAgain;
}

media::ItemImageSource imageSourceOf(const ItemWork& record) {
    return {record.itemId, record.title, record.isMall, record.pageText};
}

// What the item's row goes without: each kind of data once, with the first cause (already logged by the stage).
void noteLosses(ItemWork& record, const media::MediaFailures& failures) {
    for (const media::MediaFailure& failure : failures) {
        record.noteMissing(std::string(media::mediaPartName(failure.part)), media::causeAndHost(failure));
    }
}

void descriptionStage(ItemWork& record, const StageContext& context) {
    const ItemTask& task = context.task;
    // The item's place as "number/total", e.g. item 3 of 40 gives "3/40", shared by the start and
    // success lines.
    const std::string item = std::to_string(task.itemNumber) + "/" + std::to_string(task.total);
    const std::string worker = std::to_string(task.workerIndex);
    task.logLine("线程：" + worker + "  开始获取 第：" + item + "  个宝贝   描述信息！");
    const app::CheckBoxes& boxes = context.settings.options;
    const media::MobileDescriptionOptions options{boxes.removeMobileDescription, boxes.generateMobileDescription};
    // Both description hosts get an "http" scheme, unlike the hidden link, which uses "https".
    const media::DescriptionServices services{withScheme(context.hosts.mobileDetail, "http"),
                                              withScheme(context.hosts.mobileDesc, "http")};
    media::DescriptionTexts texts =
        media::fetchDescription({record.itemId, record.isMall, record.pageText}, options, services);
    // Every failure is logged before noteLosses records it on the row, so a lost part shows in
    // both the log and the row.
    for (const media::MediaFailure& failure : texts.failures) {
        task.logLine("线程：" + worker + " 第：" + std::to_string(task.itemNumber) + " 个宝贝 " +
                     media::failureLine(failure));
    }
    noteLosses(record, texts.failures);
    // each lost description was logged above with its cause; the success line is for a whole description only
    if (texts.failures.empty()) {
        task.logLine("线程：" + worker + "  成功获取 第：" + item + "  个宝贝   描述信息！");
    }
    // The texts are taken over by move, and the addresses in both descriptions are normalised
    // before they are stored.
    record.subtitle = std::move(texts.subtitle);
    record.description = media::normaliseDescriptionAddresses(texts.description);
    record.wireless_desc = media::normaliseMobileAddresses(texts.wireless_desc);
}

// The upload is on for this job: the wizard (or --upload) said so and the program has a picture space.
bool uploading(const StageContext& context, const media::PictureSpaceClient* pictureSpace) {
    return pictureSpace != nullptr && context.settings.wizard.uploadOn;
}

std::function<bool()> stopOf(const StageContext& context) {
    // The lambda holds `control` by reference, so it must not outlive the context; it calls
    // stopRequested each time it runs, so a stop asked for during an item is seen at once.
    return [&control = context.control] { return control.stopRequested(); };
}

void descriptionImagesStage(ItemWork& record, const StageContext& context, media::PictureSpaceClient* pictureSpace) {
    // With the option off, descriptionFolder is left untouched and no losses are noted.
    if (!context.settings.options.downloadDescImages) {
        return;
    }
    media::LocalImageStore store(context.task.imageFolder, record.title, context.task.created);
    std::optional<media::DescriptionUploader> uploader;
    // Without an upload, storeDescriptionImages gets a null uploader and only stores the images
    // locally.
    if (uploading(context, pictureSpace)) {
        uploader.emplace(*pictureSpace, context.settings.wizard.pictureSpace, context.settings.wizard.deleteProtectedOn,
                         context.task.workerIndex, stopOf(context));
    }
    const media::DescriptionImageRules rules{failureModeOf(context.settings.failureMode),
                                             context.settings.options.removePromotionalTables};
    noteLosses(record, media::storeDescriptionImages({record.description, record.wireless_desc}, rules, store,
                                                     progressOf(context.task), uploader ? &*uploader : nullptr));
    // The folder is set even when some images were lost, since the store still made it.
    record.descriptionFolder = store.itemFolder();
}

// With the wizard's "删除参加“图片护盾”或“实拍保护”图片", main and property pictures under protection are left out.
media::ProtectedPictureCheck protectionCheck(const StageContext& context, media::PictureSpaceClient* pictureSpace) {
    // An empty check means protected pictures are kept: used when the upload is off or the
    // wizard's protection option is off.
    if (!uploading(context, pictureSpace) || !context.settings.wizard.deleteProtectedOn) {
        return {};
    }
    // Holds a raw pictureSpace pointer and a reference to the context: valid only while the stage
    // wrapper's shared_ptr and the context both live.
    return [pictureSpace, &context](const std::string& bytes) {
        return media::dropIfProtected(*pictureSpace, context.settings.wizard.pictureSpace, bytes,
                                      context.task.workerIndex, stopOf(context));
    };
}

void mainImagesStage(ItemWork& record, const StageContext& context, media::PictureSpaceClient* pictureSpace) {
    media::StoredPictures stored = media::storeMainImages(
        imageSourceOf(record), context.task.imageFolder, pictureLayoutOf(context), context.settings.wizard.swapImagesOn,
        progressOf(context.task), protectionCheck(context, pictureSpace));
    // Replaces record.picture outright, so this stage must run before propertyImagesStage, which
    // builds on the main pictures.
    record.picture = std::move(stored.picture);
    noteLosses(record, stored.failures);
}

void propertyImagesStage(ItemWork& record, const StageContext& context, media::PictureSpaceClient* pictureSpace) {
    // The main pictures go in by move and come back together with the property pictures in
    // stored.picture.
    media::StoredPictures stored = media::storePropertyImages(
        imageSourceOf(record), context.task.imageFolder, pictureLayoutOf(context), std::move(record.picture),
        progressOf(context.task), protectionCheck(context, pictureSpace));
    record.picture = std::move(stored.picture);
    noteLosses(record, stored.failures);
}

void hiddenLinkRun(ItemWork& record, const StageContext& context) {
    if (context.settings.wizard.hiddenLinkOn) {
        // Appended after the description's addresses were normalised, so the link is not rewritten
        // by that step.
        record.description += media::hiddenSourceLink(withScheme(context.hosts.item, "https"), record.itemId);
    }
}

} // namespace

std::vector<NamedStage> mediaStages(std::shared_ptr<media::PictureSpaceClient> pictureSpace) {
    using UploadingStage = void (*)(ItemWork&, const StageContext&, media::PictureSpaceClient*);
    // Turns a three-argument stage into the two-argument form NamedStage takes, each lambda
    // holding its own copy of the shared_ptr.
    const auto with = [pictureSpace](UploadingStage stage) {
        return [pictureSpace, stage](ItemWork& record, const StageContext& context) {
            stage(record, context, pictureSpace.get());
        };
    };
    return {
        {"description", descriptionStage},
        {"descriptionImages", with(descriptionImagesStage)},
        {"mainImages", with(mainImagesStage)},
        {"propertyImages", with(propertyImagesStage)},
    };
}

NamedStage hiddenLinkStage() {
    return {"hiddenLink", hiddenLinkRun};
}

std::vector<NamedStage> pipelineStages(PropertyResources resources,
                                       std::shared_ptr<media::PictureSpaceClient> pictureSpace) {
    std::vector<NamedStage> stages = collectStages(std::move(resources));
    std::vector<NamedStage> media = mediaStages(std::move(pictureSpace));
    // Moves the media stages in, so their lambdas and shared_ptr copies are not copied again.
    stages.insert(stages.end(), std::make_move_iterator(media.begin()), std::make_move_iterator(media.end()));
    stages.push_back(hiddenLinkStage());
    // The order built above does not count: inStageOrder puts the stages in their pipeline order.
    return inStageOrder(std::move(stages));
}

} // namespace fenwright::collect
