#include "collect/staged_pipeline.h"

#include <utility>

namespace fenwright::collect {

StagedPipeline::StagedPipeline(app::Hosts hosts, ItemSource source, const app::SettingsState* settings,
                               std::vector<NamedStage> stages)
    : m_hosts(std::move(hosts)), m_source(std::move(source)), m_settings(settings), m_stages(std::move(stages)) {}

model::ItemRecord StagedPipeline::collectItem(const ItemTask& task, JobControl& control) {
    model::ItemRecord record;
    record.itemId = task.itemId;
    const StageContext context{task, control, m_hosts, m_source, m_settings};
    for (const NamedStage& stage : m_stages) {
        if (!control.checkpoint()) {
            record.title.clear();
            return record;
        }
        stage.run(record, context);
    }
    return record;
}

} // namespace fenwright::collect
