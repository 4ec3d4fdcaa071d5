#pragma once

#include "app/hosts.h"
#include "collect/item_pipeline.h"
#include "collect/item_source.h"
#include "collect/item_work.h"
#include "collect/job_settings.h"

#include <functional>
#include <string>
#include <vector>

namespace fenwright::collect {

// What a stage may use besides the record. Everything a stage reads of the settings comes from `settings`, the
// job's snapshot, never from the live configuration tab.
struct StageContext {
    const ItemTask& task;
    JobControl& control;
    const app::Hosts& hosts; // settings.hosts
    const ItemSource& source;
    const JobSettings& settings;
};

using ItemStage = std::function<void(ItemWork& record, const StageContext& context)>;

struct NamedStage {
    std::string name;
    ItemStage run;
};

// The stages of the basic fields: "page", "dynamic", "basics", "mobile", "price" (stage_order.h orders them with
// the others).
std::vector<NamedStage> basicStages();

// The wizard's price rule for this item; a price it has to leave unchanged is logged with the reason.
std::string ruledPrice(const StageContext& context, const std::string& price);

} // namespace fenwright::collect
