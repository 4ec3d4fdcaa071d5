#include "collect/collection_job.h"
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

BlockSign CollectionJob::noteOutcome(Run& run, int itemNumber, int startEpoch, bool succeeded,
                                     const ItemSignals& pageSignals, bool quick) {
    std::lock_guard lock(run.jobLock);
    Run::BlockState& block = run.block;
    if (succeeded) {
        block.quickFailures = 0;
        block.quickRun.clear();
        // an item begun before the last pause says nothing about the block
        if (block.active && !block.handling && startEpoch == block.epoch) {
            block.active = false;
            block.waits = 0;
            logLine("  访问恢复正常，继续采集");
        }
        return BlockSign::None;
    }
    BlockSign sign = pageSignals.sign;
    if (sign == BlockSign::None) {
        if (!quick || !pageSignals.answered) {
            // a slow failure (a time-out, a server that is down) breaks the run: that is no block
            block.quickFailures = 0;
            block.quickRun.clear();
            return BlockSign::None;
        }
        block.quickRun.push_back(itemNumber);
        if (++block.quickFailures < std::max(1, run.settings.pacing.blockFailures)) {
            return BlockSign::None;
        }
        sign = BlockSign::FastFailures;
    } else {
        block.quickRun.push_back(itemNumber);
    }
    block.retries.insert(block.retries.end(), block.quickRun.begin(), block.quickRun.end());
    block.quickRun.clear();
    block.quickFailures = 0;
    if (block.handling || run.sealed) {
        return BlockSign::None; // the other worker is dealing with it
    }
    block.handling = true;
    return sign;
}

void CollectionJob::handleBlock(Run& run, BlockSign sign) {
    run.control.pause();
    const std::string reason = blockReason(sign);
    BlockNotice notice{sign, reason, 0};
    bool first = false;
    {
        std::lock_guard lock(run.jobLock);
        first = !run.block.active;
        run.block.active = true;
        ++run.block.epoch;
        notice.waitsSoFar = run.block.waits;
    }
    if (first) {
        logLine("  检测到访问受限（" + reason + "），采集已暂停");
    }
    const BlockDecision decision =
        m_config.onBlock ? m_config.onBlock(notice) : backOffDecision(run.settings.pacing, notice.waitsSoFar);
    switch (decision.action) {
    case BlockAction::Wait: {
        logLine("  等待 " + secondsText(decision.wait) + " 秒后继续采集（第 " + std::to_string(notice.waitsSoFar + 1) +
                " 次等待）");
        {
            std::lock_guard lock(run.jobLock);
            ++run.block.waits;
        }
        const bool waited = run.control.sleepFor(decision.wait);
        {
            std::lock_guard lock(run.jobLock);
            run.block.handling = false;
        }
        if (waited) {
            run.control.resume();
        }
        return;
    }
    case BlockAction::Hold: {
        std::lock_guard lock(run.jobLock);
        run.block.handling = false;
        return;
    }
    case BlockAction::Stop:
        break;
    }
    logLine("  访问受限未解除，采集停止；已采集的宝贝保存在采集记录中，可继续采集");
    {
        std::lock_guard lock(run.jobLock);
        if (run.sealed) {
            return;
        }
        run.sealed = true;
    }
    run.control.requestStop();
    if (run.journal) {
        run.journal->close(); // kept for a resumed run
    }
    endWithoutWriting(run, JobEnd::Blocked, "访问受限（" + reason + "），采集已停止，可继续采集");
}

} // namespace fenwright::collect
