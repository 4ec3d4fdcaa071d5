/*
 * Reads block signs from item page answers, words them for the log, and computes the command
 * line's back-off. The status is judged before the body: 429 always, and 403 only from the
 * marketplace. A status of 0 gives None without the body being searched. Otherwise verification
 * markers are looked for before login markers.
 */
#include "collect/block_watch.h"

#include "text/gbk_text.h"

#include <algorithm>

namespace fenwright::collect {
namespace {

constexpr int kLongestWaitFactor = 16;

// The verification page's address and its slider; the login form's fields.
constexpr const char* kVerificationMarkers[] = {"_____tmd_____", "x5secdata", "nocaptcha"};
constexpr const char* kLoginMarkers[] = {"TPL_username", "login.jhtml"};

bool containsAny(const std::string& text, const auto& markers) {
    return std::any_of(std::begin(markers), std::end(markers),
                       [&text](const char* marker) { return text::containsText(text, marker); });
}

} // namespace

BlockSign blockSignOf(const web::FetchResult& page, bool fromMarketplace) {
    if (page.status == 429) {
        return BlockSign::TooManyRequests;
    }
    if (page.status == 403 && fromMarketplace) {
        return BlockSign::Forbidden;
    }
    if (page.status == 0) {
        return BlockSign::None;
    }
    if (containsAny(page.body, kVerificationMarkers)) {
        return BlockSign::Verification;
    }
    return containsAny(page.body, kLoginMarkers) ? BlockSign::Login : BlockSign::None;
}

std::string blockReason(BlockSign sign, std::string_view itemHost) {
    switch (sign) {
    case BlockSign::Verification:
        return "宝贝页面变成了验证页面";
    case BlockSign::Login:
        return "宝贝页面变成了登录页面";
    case BlockSign::TooManyRequests:
        return "服务器返回429（请求过多）";
    case BlockSign::Forbidden:
        return "服务器返回403（拒绝访问）";
    case BlockSign::FastFailures:
        return "连续多个宝贝很快失败";
    case BlockSign::NoItem:
        return (itemHost.empty() ? std::string("宝贝服务器") : std::string(itemHost)) + " 返回的页面中没有宝贝";
    case BlockSign::None:
        break;
    }
    return {};
}

BlockDecision backOffDecision(const app::JobPacing& pacing, int waitsSoFar) {
    // Once waitsSoFar reaches blockWaits the job stops; a blockWaits of 0 stops at the first
    // block.
    if (waitsSoFar >= pacing.blockWaits) {
        return {BlockAction::Stop, std::chrono::milliseconds(0)};
    }
    const long long first = std::max(0, pacing.blockWaitMs);
    // Doubling caps at 16: waitsSoFar 0 to 4 give 1, 2, 4, 8 and 16 times blockWaitMs, later waits
    // stay at 16. With 1000 ms the third wait is 4000 ms; a negative blockWaitMs counts as 0.
    const long long factor = 1LL << std::min(waitsSoFar, 4);
    return {BlockAction::Wait, std::chrono::milliseconds(std::min(first * factor, first * kLongestWaitFactor))};
}

} // namespace fenwright::collect
