#include "collect/staged_pipeline.h"

#include "collect/stage_order.h"

#include <utility>

namespace fenwright::collect {

StagedPipeline::StagedPipeline(std::vector<NamedStage> stages) : m_stages(inStageOrder(std::move(stages))) {}

ItemOutcome StagedPipeline::collectItem(const ItemTask& task, JobControl& control) {
    static const JobSettings kNoSettings; // a task made outside a job: every option off, no server
    const JobSettings& settings = task.settings != nullptr ? *task.settings : kNoSettings;
    const ItemSource source(settings.hosts, settings.itemSourceAddress);
    const StageContext context{task, control, settings.hosts, source, settings};
    ItemWork work;
    work.itemId = task.itemId;
    for (const NamedStage& stage : m_stages) {
        if (!control.checkpoint()) {
            return failedOutcome(stage.name, "采集已停止");
        }
        stage.run(work, context);
        // a blocked item stops here: its later requests would only meet the block too; a failed one, because its
        // later stages would only log work on data it does not have
        if (work.signals.sign != BlockSign::None || work.failure) {
            break;
        }
    }
    return outcomeOf(std::move(work));
}

} // namespace fenwright::collect
