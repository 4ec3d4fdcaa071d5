#pragma once

#include "app/settings_state.h"
#include "web/fetch_result.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

// What makes a job think the marketplace is blocking it, and what it does then.
namespace fenwright::collect {

enum class BlockSign {
    None,
    Verification,    // the marketplace's verification (slider) page in place of the item page
    Login,           // its login page in place of the item page
    TooManyRequests, // HTTP 429
    Forbidden,       // HTTP 403 from the marketplace itself (a relay's 403 is a refused credential)
    FastFailures,    // the set number of items in a row failed on a quick answer
    NoItem,          // pages without item from the item host, one after another: a verification page not known
};

// The sign in an item page answer. `fromMarketplace`: the page came from the marketplace's item host.
BlockSign blockSignOf(const web::FetchResult& page, bool fromMarketplace);
// Why the job paused, for the log and the desktop's message (GBK); `itemHost` names the host of the item pages.
std::string blockReason(BlockSign sign, std::string_view itemHost = {});

// What a worker learns about its item besides the record; the page stage fills it.
struct ItemSignals {
    BlockSign sign = BlockSign::None;
    bool answered = false; // the item page got an HTTP answer
    bool noItem = false;   // the item host answered a page with none of the item page's markers, and no sign
    std::chrono::steady_clock::time_point pageAsked{};    // when the item page was asked for
    std::chrono::steady_clock::time_point pageAnswered{}; // and when its answer came
};

// What a front end hears when the job has paused itself for a block.
struct BlockNotice {
    BlockSign sign = BlockSign::None;
    std::string reason; // GBK, as logged
    int waitsSoFar = 0; // waits of this block already done
};

enum class BlockAction {
    Wait, // wait `wait`, then go on (the items failed in the block are tried once more)
    Hold, // stay paused until the front end resumes or stops the job
    Stop, // end the job without writing; the journal stays for a resumed run
};

struct BlockDecision {
    BlockAction action = BlockAction::Hold;
    std::chrono::milliseconds wait{0};
};

// Called on the worker that noticed the block, once per pause; both workers are paused meanwhile.
using BlockHandler = std::function<BlockDecision(const BlockNotice& notice)>;

// The command line's answer: waits that double from blockWaitMs (at most 16 times as long), then, after
// blockWaits of them, stop.
BlockDecision backOffDecision(const app::JobPacing& pacing, int waitsSoFar);

} // namespace fenwright::collect
