#pragma once

#include "app/hosts.h"
#include "collect/item_pipeline.h"
#include "collect/item_source.h"

#include <functional>
#include <string>
#include <vector>

namespace fenwright::app {
class SettingsState;
}

namespace fenwright::collect {

// What a stage may use besides the record.
struct StageContext {
    const ItemTask& task;
    JobControl& control;
    const app::Hosts& hosts;
    const ItemSource& source;
    const app::SettingsState* settings; // read live; null means every option unticked
};

using ItemStage = std::function<void(model::ItemRecord& record, const StageContext& context)>;

struct NamedStage {
    std::string name;
    ItemStage run;
};

// The stages of the basic fields, in pipeline order: "page", "dynamic", "basics", "mobile", "price". Later
// stages (SKUs, properties, descriptions, images, title words) are inserted by name.
std::vector<NamedStage> basicStages();

// Whether the discount option ("采集折后价") is ticked right now.
bool discountOptionOn(const StageContext& context);

// The wizard's price rule for this item; a price it has to leave unchanged is logged with the reason.
std::string ruledPrice(const StageContext& context, const std::string& price);

} // namespace fenwright::collect
