#include "collect/collection_job.h"
#include "collect/host_address.h"
#include "collect/job_run.h"

#include <string>

// The block handling of CollectionJob: the job notices a run of failures that looks like a block, pauses itself,
// asks its front end (or backs off) and tries the items that failed in the block again.
namespace fenwright::collect {
namespace {

// "1.5" for 1500 ms.
std::string secondsText(std::chrono::milliseconds wait) {
    const long long tenths = wait.count() / 100;
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "");
}

} // namespace

void CollectionJob::handleBlock(Run& run, BlockSign sign) {
    JobControl& control = *run.control;
    control.pause();
    const std::string reason = blockReason(sign, hostName(run.settings->hosts.item));
    const ItemQueue::BlockPause pause = run.queue->beginBlockPause();
    if (pause.first) {
        logLine("  检测到访问受限（" + reason + "），采集已暂停");
    }
    const BlockNotice notice{sign, reason, pause.waitsSoFar};
    const BlockDecision decision =
        m_config.onBlock ? m_config.onBlock(notice) : backOffDecision(run.settings->pacing, notice.waitsSoFar);
    switch (decision.action) {
    case BlockAction::Wait: {
        logLine("  等待 " + secondsText(decision.wait) + " 秒后继续采集（第 " + std::to_string(notice.waitsSoFar + 1) +
                " 次等待）");
        run.queue->countBlockWait();
        const bool waited = control.sleepFor(decision.wait);
        run.queue->endBlockHandling();
        if (waited) {
            control.resume();
        }
        return;
    }
    case BlockAction::Hold:
        run.queue->endBlockHandling();
        return;
    case BlockAction::Stop:
        break;
    }
    logLine("  访问受限未解除，采集停止；已采集的宝贝保存在采集记录中，可继续采集");
    if (!run.queue->seal()) {
        return;
    }
    control.requestStop();
    if (run.journal) {
        run.journal->close(); // kept for a resumed run
    }
    endWithoutWriting(run, JobEnd::Blocked, "访问受限（" + reason + "），采集已停止，可继续采集");
}

} // namespace fenwright::collect
