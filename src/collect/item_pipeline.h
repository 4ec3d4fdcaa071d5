#pragma once

#include "collect/api_credential.h"
#include "collect/block_watch.h"
#include "collect/item_outcome.h"
#include "collect/job_control.h"
#include "collect/job_settings.h"

#include <functional>
#include <string>
#include <string_view>

namespace fenwright::collect {

// One claimed item as a worker hands it to the pipeline.
struct ItemTask {
    int workerIndex = 0; // 1 or 2
    int itemNumber = 0;  // 1-based; row itemNumber - 1 of the list
    int total = 0;
    std::string itemId;
    std::string listTitle;
    const ApiCredential* credential = nullptr; // null when no credential is configured
    const JobSettings* settings = nullptr;     // the run's snapshot; the job always sets it
    std::string imageFolder;                   // the package's image folder (GBK path)
    // Told each file or folder the item has just created in the image folder (its name there), for the journal.
    std::function<void(const std::string& name)> created;
    // Appends ⟨now⟩ + message + CR LF to the operation log; silent once the job was stopped.
    std::function<void(std::string_view message)> logLine;
};

// Collects one item. Called on both workers at once, so implementations keep no per-item state of their own.
// The pipeline calls control.checkpoint() between its requests and gives up early (a failed outcome) when it returns
// false.
class ItemPipeline {
public:
    virtual ~ItemPipeline() = default;
    virtual ItemOutcome collectItem(const ItemTask& task, JobControl& control) = 0;
};

} // namespace fenwright::collect
