/*
 * Builds the part of a job's configuration that every front end shares: a category data source
 * over the hosts with its cache in the options folder, the brand words, and one picture-space
 * client, all handed to the stages of a StagedPipeline, plus the row finisher and the desktop
 * folder.
 */
#include "collect/job_factory.h"

#include "app/data_folder.h"
#include "collect/finish_package.h"
#include "collect/media_stages.h"
#include "collect/staged_pipeline.h"
#include "media/picture_space_client.h"
#include "media/publish_item_id.h"

#include <memory>
#include <utility>

namespace fenwright::collect {

JobConfig makeJobConfig(itemlist::ItemList& list, const app::Hosts& hosts, const std::filesystem::path& dataFolder,
                        const app::BrandWordList* brandWords) {
    JobConfig config;
    config.list = &list;
    PropertyResources resources;
    resources.categories = std::make_shared<const CategoryDataSource>(hosts, app::optionsFolder(dataFolder));
    resources.brandWords = brandWords;
    // one picture-space client serves both workers of every job made here; the publish item id lasts for the run
    auto pictureSpace = std::make_shared<media::PictureSpaceClient>(
        media::PictureSpaceHosts{hosts.pictureSpace, hosts.publish, hosts.imageCdn}, media::programRunPublishItemId());
    config.pipeline = std::make_shared<StagedPipeline>(pipelineStages(std::move(resources), std::move(pictureSpace)));
    config.finishRows = finishRecords;
    // desktopFolder() is evaluated once, when the config is made, not at each run.
    config.desktopFolder = desktopFolder();
    return config;
}

} // namespace fenwright::collect
