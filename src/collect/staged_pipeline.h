#pragma once

#include "collect/item_pipeline.h"
#include "collect/item_stages.h"

#include <vector>

namespace fenwright::collect {

// The real per-item pipeline: every stage in the stage order over the item source of the job's settings, with a
// pause/stop checkpoint before each stage (each stage makes at most one request).
class StagedPipeline : public ItemPipeline {
public:
    explicit StagedPipeline(std::vector<NamedStage> stages = basicStages());

    ItemOutcome collectItem(const ItemTask& task, JobControl& control) override;

private:
    std::vector<NamedStage> m_stages;
};

} // namespace fenwright::collect
