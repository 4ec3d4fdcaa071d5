#include "collect/job_factory.h"

#include "app/data_folder.h"
#include "app/settings_state.h"
#include "collect/credentials_file.h"
#include "collect/finish_package.h"
#include "collect/media_stages.h"
#include "collect/staged_pipeline.h"

#include <memory>
#include <utility>

namespace fenwright::collect {

JobConfig makeJobConfig(itemlist::ItemList& list, const app::Hosts& hosts, const std::filesystem::path& dataFolder,
                        const app::SettingsState& settings, const app::BrandWordList* brandWords) {
    const auto credentialsFile = dataFolder / "options" / kCredentialsFileName;
    ensureSourceSettingsFile(credentialsFile);
    SourceSettings source = loadSourceSettings(credentialsFile);

    JobConfig config;
    config.list = &list;
    PropertyResources resources;
    resources.categories = std::make_shared<const CategoryDataSource>(hosts, app::optionsFolder(dataFolder));
    resources.brandWords = brandWords;
    config.pipeline = std::make_shared<StagedPipeline>(hosts, ItemSource(hosts, source.itemSourceAddress), &settings,
                                                       pipelineStages(std::move(resources)));
    config.credentials = std::move(source.apiCredentials);
    // the layout is held application-wide and changes only at load and at "保存配置"
    config.layout = [&settings] { return package::layoutFromNumber(settings.packageLayout()); };
    config.finishRows = [&settings](std::string rowsText, FinishKind kind, const package::WizardOptions& options,
                                    const std::function<void(std::string_view)>& logLine) {
        return finishRowsText(std::move(rowsText), kind, finishOptionsOf(settings, options), logLine);
    };
    config.mallItemHost = hosts.mallItem;
    config.desktopFolder = desktopFolder();
    return config;
}

} // namespace fenwright::collect
