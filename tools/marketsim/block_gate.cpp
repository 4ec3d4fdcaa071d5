#include "marketsim/block_gate.h"

#include "marketsim/router.h"

namespace marketsim {

bool isGuardedRole(const std::string& role) {
    return role == "item" || role == "mallItem" || role == "shop" || isJsonRole(role);
}

bool isJsonRole(const std::string& role) {
    return role == "detailSkip" || role == "mobileDetail" || role == "mobileDesc";
}

CannedResponse verificationPage() {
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

void BlockGate::setKnob(const BlockKnob& knob) {
    std::lock_guard lock(m_mutex);
    m_knob = knob;
    m_recent.clear();
    m_blockedUntil.clear();
    m_blocksStarted = 0;
}

bool BlockGate::blocked(const std::string& client, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (m_knob.requests == 0) {
        return false;
    }
    const bool spent = m_knob.times > 0 && m_blocksStarted >= m_knob.times;
    if (const auto until = m_blockedUntil.find(client); until != m_blockedUntil.end()) {
        if (now < until->second) {
            return true;
        }
        m_blockedUntil.erase(until);
    }
    if (spent) {
        return false;
    }
    std::deque<Clock::time_point>& recent = m_recent[client];
    while (!recent.empty() && now - recent.front() >= m_knob.window) {
        recent.pop_front();
    }
    recent.push_back(now);
    if (recent.size() <= m_knob.requests) {
        return false;
    }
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
