#pragma once

#include "app/hosts.h"
#include "collect/collection_job.h"

#include <filesystem>

namespace fenwright::app {
class BrandWordList;
class SettingsState;
} // namespace fenwright::app

namespace fenwright::collect {

// The parts of a job that every front end builds the same way: the list, the staged pipeline over the item
// source of options/credentials.ini (created when missing), the credentials, the mall host, the desktop folder
// and the layout read live from the settings; the category cache in options/. The caller adds the log line, the
// observer and any override. `settings`, `list` and `brandWords` (null: no downloaded words) must outlive the job.
JobConfig makeJobConfig(itemlist::ItemList& list, const app::Hosts& hosts, const std::filesystem::path& dataFolder,
                        const app::SettingsState& settings, const app::BrandWordList* brandWords = nullptr);

} // namespace fenwright::collect
