#pragma once

#include "marketsim/server.h"

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The marketplace's defence against fast clients: after too many requests from one client within a window, its
// pages answer with a verification page (its JSON services with 429) for a while.
namespace marketsim {

// Whether a role's hosts are guarded: the item pages, the shops and the marketplace's JSON services.
bool isGuardedRole(const std::string& role);
// Whether a guarded role answers JSON (429 in a block) rather than pages (the verification page).
bool isJsonRole(const std::string& role);

// The verification page that stands in for a marketplace page during a block; its address path holds the marker
// "_____tmd_____/punish", as the marketplace's does.
CannedResponse verificationPage();
// The answer of a JSON service during a block: 429 with a short JSON body.
CannedResponse tooManyRequests();
// The page of a block in `form`; the other forms hold none of the markers of verificationPage().
CannedResponse blockPage(BlockForm form);

// "tmd", "slider", "notice" in the order of BlockForm.
std::optional<BlockForm> blockFormNamed(std::string_view name);

// Counts each client's requests to the guarded roles and says which ones fall into a block.
class BlockGate {
public:
    using Clock = std::chrono::steady_clock;

    // Sets the knob and starts counting afresh.
    void setKnob(const BlockKnob& knob);
    // Whether requests to a role are counted and blocked: with a page form other than the verification page, only
    // the pages are, so that the page alone tells of the block.
    bool guards(const std::string& role) const;
    // What a request to a guarded role gets during a block.
    CannedResponse blockedAnswer(const std::string& role) const;
    // Notes a request from `client` (its address) at `now`; true when it is to be answered as blocked. A block
    // starts with the request that follows `requests` within `window`, lasts `duration`, and the count starts
    // over after it.
    bool blocked(const std::string& client, Clock::time_point now);
    // Blocks started since the knob was set.
    int blocksStarted() const;

private:
    mutable std::mutex m_mutex;
    BlockKnob m_knob;
    std::map<std::string, std::deque<Clock::time_point>> m_recent;
    std::map<std::string, Clock::time_point> m_blockedUntil;
    int m_blocksStarted = 0;
};

} // namespace marketsim
