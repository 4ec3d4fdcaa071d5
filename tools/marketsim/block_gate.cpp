/*
 * Decides, per client address, whether a request to a guarded role is answered as blocked, and
 * builds the canned answer that request then gets. The free functions sort roles into guarded and
 * JSON roles and build the three page forms and the JSON 429 answer. BlockGate keeps the knob and
 * the per-client timestamps and block deadlines behind one mutex. A caller checks guards(role),
 * then blocked(client, now), and on true sends blockedAnswer(role). setKnob wipes all counting, so
 * a new knob starts with no recent requests, no running blocks and a zero block count.
 */
#include "marketsim/block_gate.h"

#include "marketsim/router.h"

#include <utility>

namespace marketsim {

bool isGuardedRole(const std::string& role) {
    // Every JSON role is also a guarded role, so isJsonRole never answers true for a role this
    // rejects.
    return role == "item" || role == "mallItem" || role == "shop" || isJsonRole(role);
}

bool isJsonRole(const std::string& role) {
    return role == "detailSkip" || role == "mobileDetail" || role == "mobileDesc";
}

CannedResponse verificationPage() {
    // The script address carries the path marker the header describes; the Slider and Notice pages
    // must not contain it.
    return htmlPage("<html><head><meta charset=\"gbk\"><title>验证码拦截</title></head><body>"
                    "<div id=\"nocaptcha\">亲，访问被拒绝，请拖动滑块完成验证</div>"
                    "<script>var url = \"//login.sim.test/_____tmd_____/punish?x5secdata=sim\";</script>"
                    "</body></html>");
}

CannedResponse tooManyRequests() {
    CannedResponse response;
    response.status = 429;
    response.headers.emplace_back("Content-Type", "application/json");
    response.headers.emplace_back("Retry-After", "5");
    response.body = "{\"ret\":[\"FAIL_SYS_USER_VALIDATE::哎哟喂,被挤爆啦,请稍后重试\"]}";
    return response;
}

CannedResponse blockPage(BlockForm form) {
    switch (form) {
    case BlockForm::Verification:
        return verificationPage();
    case BlockForm::Slider: {
        // The u8 literal fixes these bytes as UTF-8 to match the declared charset; the cast below
        // only reinterprets the same bytes as char.
        const char8_t* page = u8"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>安全验证</title></head>"
                              u8"<body><div class=\"bx-wrap\"><div id=\"bx-slide\" class=\"slide-track\">"
                              u8"<span class=\"slide-btn\"></span>请按住滑块，拖动到最右边</div></div>"
                              u8"<script src=\"//g.sim.test/AWSC/awsc.js\"></script>"
                              u8"<script>window._config_ = {\"action\": \"captcha\", \"bxstep\": \"deny\"};"
                              u8"</script></body></html>";
        CannedResponse response;
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        response.body = reinterpret_cast<const char*>(page);
        return response;
    }
    case BlockForm::Notice:
        return htmlPage("<html><head><meta charset=\"gbk\"></head><body><h3>系统繁忙</h3>"
                        "<p>您的访问过于频繁，请稍后再试。</p></body></html>");
    }
    // Reached only for a value outside the three enumerators, which falls back to the verification
    // page.
    return verificationPage();
}

std::optional<BlockForm> blockFormNamed(std::string_view name) {
    // Matching is exact and case-sensitive; any other name gives nullopt.
    static constexpr std::pair<std::string_view, BlockForm> kNames[] = {
        {"tmd", BlockForm::Verification}, {"slider", BlockForm::Slider}, {"notice", BlockForm::Notice}};
    for (const auto& [text, form] : kNames) {
        if (text == name) {
            return form;
        }
    }
    return std::nullopt;
}

bool BlockGate::guards(const std::string& role) const {
    std::lock_guard lock(m_mutex);
    // With a Slider or Notice form only item, mallItem and shop are guarded; for example
    // "mobileDetail" is guarded only under Verification.
    return isGuardedRole(role) && (m_knob.form == BlockForm::Verification || !isJsonRole(role));
}

CannedResponse BlockGate::blockedAnswer(const std::string& role) const {
    BlockForm form = BlockForm::Verification;
    {
        std::lock_guard lock(m_mutex);
        // The form is copied under the lock so the page is built after the lock is released.
        form = m_knob.form;
    }
    // JSON roles get the 429 whatever the form, but guards() lets them through only under
    // Verification.
    return isJsonRole(role) ? tooManyRequests() : blockPage(form);
}

void BlockGate::setKnob(const BlockKnob& knob) {
    std::lock_guard lock(m_mutex);
    m_knob = knob;
    m_recent.clear();
    m_blockedUntil.clear();
    m_blocksStarted = 0;
}

bool BlockGate::blocked(const std::string& client, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    // A requests limit of zero switches the gate off: nothing is counted and no block starts.
    if (m_knob.requests == 0) {
        return false;
    }
    // Worked out before the deadline check, so blocks already running still finish after the quota
    // of starts is used up; times of zero means no limit on starts.
    const bool spent = m_knob.times > 0 && m_blocksStarted >= m_knob.times;
    if (const auto until = m_blockedUntil.find(client); until != m_blockedUntil.end()) {
        if (now < until->second) {
            return true;
        }
        // The expired deadline is dropped and this request falls through to fresh counting.
        m_blockedUntil.erase(until);
    }
    if (spent) {
        return false;
    }
    std::deque<Clock::time_point>& recent = m_recent[client];
    // Sliding window: timestamps at least `window` old are dropped. With requests 3 and window
    // 10s, hits at 0s, 1s, 2s and 3s make four entries, so the fourth starts a block.
    while (!recent.empty() && now - recent.front() >= m_knob.window) {
        recent.pop_front();
    }
    recent.push_back(now);
    if (recent.size() <= m_knob.requests) {
        return false;
    }
    // The history is emptied so the count starts over once the block ends.
    recent.clear();
    m_blockedUntil[client] = now + m_knob.duration;
    ++m_blocksStarted;
    return true;
}

int BlockGate::blocksStarted() const {
    std::lock_guard lock(m_mutex);
    return m_blocksStarted;
}

} // namespace marketsim
