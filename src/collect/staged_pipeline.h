#pragma once

#include "app/hosts.h"
#include "collect/item_pipeline.h"
#include "collect/item_source.h"
#include "collect/item_stages.h"

#include <vector>

namespace fenwright::collect {

// The real per-item pipeline: the item source, then every stage in order, with a pause/stop checkpoint before
// each stage (each stage makes at most one request).
class StagedPipeline : public ItemPipeline {
public:
    StagedPipeline(app::Hosts hosts, ItemSource source, const app::SettingsState* settings,
                   std::vector<NamedStage> stages = basicStages());

    model::ItemRecord collectItem(const ItemTask& task, JobControl& control) override;

private:
    app::Hosts m_hosts;
    ItemSource m_source;
    const app::SettingsState* m_settings;
    std::vector<NamedStage> m_stages;
};

} // namespace fenwright::collect
