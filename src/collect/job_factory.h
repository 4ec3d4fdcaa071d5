#pragma once

#include "collect/collection_job.h"

#include <filesystem>

namespace fenwright::app {
class BrandWordList;
struct Hosts;
} // namespace fenwright::app

namespace fenwright::collect {

// The parts of a job that every front end builds the same way: the list, the staged pipeline with the category
// data source over `hosts` and the cache in options/, the brand words, and the desktop folder. The caller adds
// the log line, the observer and any override, and starts each run with the snapshot of takeJobSettings
// (job_settings.h). `list` and `brandWords` (null: no downloaded words) must outlive the job.
JobConfig makeJobConfig(itemlist::ItemList& list, const app::Hosts& hosts, const std::filesystem::path& dataFolder,
                        const app::BrandWordList* brandWords = nullptr);

} // namespace fenwright::collect
