#include "collect/media_stages.h"

#include "collect/host_address.h"
#include "media/description_fetch.h"
#include "media/description_images.h"
#include "media/description_text.h"
#include "media/hidden_link.h"
#include "media/item_images.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace fenwright::collect {
namespace {

media::ImageProgress progressOf(const ItemTask& task) {
    return {task.workerIndex, task.itemNumber, task.total, task.logLine};
}

media::PictureLayout pictureLayoutOf(const StageContext& context) {
    return context.settings.layout == model::PackageLayout::Assistant4 ? media::PictureLayout::Assistant4
                                                                       : media::PictureLayout::Assistant5;
}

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

media::ItemImageSource imageSourceOf(const model::ItemRecord& record) {
    return {record.itemId, record.title, record.isMall, record.pageText};
}

void descriptionStage(model::ItemRecord& record, const StageContext& context) {
    const ItemTask& task = context.task;
    const std::string item = std::to_string(task.itemNumber) + "/" + std::to_string(task.total);
    const std::string worker = std::to_string(task.workerIndex);
    task.logLine("线程：" + worker + "  开始获取 第：" + item + "  个宝贝   描述信息！");
    const app::CheckBoxes& boxes = context.settings.options;
    const media::MobileDescriptionOptions options{boxes.removeMobileDescription, boxes.generateMobileDescription};
    const media::DescriptionServices services{withScheme(context.hosts.mobileDetail, "http"),
                                              withScheme(context.hosts.mobileDesc, "http")};
    media::DescriptionTexts texts =
        media::fetchDescription({record.itemId, record.isMall, record.pageText}, options, services);
    for (const std::string& failure : texts.failures) {
        task.logLine("线程：" + worker + " 第：" + std::to_string(task.itemNumber) + " 个宝贝 " + failure);
    }
    task.logLine("线程：" + worker + "  成功获取 第：" + item + "  个宝贝   描述信息！");
    record.subtitle = std::move(texts.subtitle);
    record.description = media::normaliseDescriptionAddresses(texts.description);
    record.wireless_desc = media::normaliseMobileAddresses(texts.wireless_desc);
}

void descriptionImagesStage(model::ItemRecord& record, const StageContext& context) {
    if (!context.settings.options.downloadDescImages) {
        return;
    }
    media::LocalImageStore store(context.task.imageFolder, record.title);
    media::storeDescriptionImages({record.description, record.wireless_desc},
                                  failureModeOf(context.settings.failureMode), store, progressOf(context.task));
}

void mainImagesStage(model::ItemRecord& record, const StageContext& context) {
    record.picture = media::storeMainImages(imageSourceOf(record), context.task.imageFolder, pictureLayoutOf(context),
                                            context.settings.wizard.swapImagesOn, progressOf(context.task));
}

void propertyImagesStage(model::ItemRecord& record, const StageContext& context) {
    record.picture =
        media::storePropertyImages(imageSourceOf(record), context.task.imageFolder, pictureLayoutOf(context),
                                   std::move(record.picture), progressOf(context.task));
}

void hiddenLinkRun(model::ItemRecord& record, const StageContext& context) {
    if (context.settings.wizard.hiddenLinkOn) {
        record.description += media::hiddenSourceLink(withScheme(context.hosts.item, "https"), record.itemId);
    }
}

} // namespace

std::vector<NamedStage> mediaStages() {
    return {
        {"description", descriptionStage},
        {"descriptionImages", descriptionImagesStage},
        {"mainImages", mainImagesStage},
        {"propertyImages", propertyImagesStage},
    };
}

NamedStage hiddenLinkStage() {
    return {"hiddenLink", hiddenLinkRun};
}

std::vector<NamedStage> pipelineStages(PropertyResources resources) {
    std::vector<NamedStage> stages = collectStages(std::move(resources));
    const auto before = [&stages](const char* name) {
        return std::find_if(stages.begin(), stages.end(),
                            [name](const NamedStage& stage) { return stage.name == name; });
    };
    std::vector<NamedStage> media = mediaStages();
    stages.insert(before("standardValues"), std::make_move_iterator(media.begin()),
                  std::make_move_iterator(media.end()));
    stages.insert(before("titleWords"), hiddenLinkStage());
    return stages;
}

} // namespace fenwright::collect
