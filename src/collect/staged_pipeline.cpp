#include "collect/staged_pipeline.h"

#include <utility>

namespace fenwright::collect {

StagedPipeline::StagedPipeline(std::vector<NamedStage> stages) : m_stages(std::move(stages)) {}

model::ItemRecord StagedPipeline::collectItem(const ItemTask& task, JobControl& control) {
    static const JobSettings kNoSettings; // a task made outside a job: every option off, no server
    const JobSettings& settings = task.settings != nullptr ? *task.settings : kNoSettings;
    const ItemSource source(settings.hosts, settings.itemSourceAddress);
    const StageContext context{task, control, settings.hosts, source, settings};
    model::ItemRecord record;
    record.itemId = task.itemId;
    for (const NamedStage& stage : m_stages) {
        if (!control.checkpoint()) {
            record.title.clear();
            return record;
        }
        stage.run(record, context);
        // a blocked item stops here: its later requests would only meet the block too
        if (task.pageSignals != nullptr && task.pageSignals->sign != BlockSign::None) {
            record.title.clear();
            return record;
        }
    }
    return record;
}

} // namespace fenwright::collect
