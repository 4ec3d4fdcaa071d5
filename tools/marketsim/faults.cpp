/*
 * Maps fault names to kinds through one shared table, parses "ROLE:KIND" switches against it, and
 * rewrites a request's normal answer into its faulty form. Trickle, CutBody and OversizedHeader
 * keep the normal answer and set one flag or size on it, so the connection still sends real
 * content. NeverAnswers, EndlessBody, Reset, Garbage and Html start from a fresh default response
 * and drop the normal answer entirely. The two redirect faults replace it with a redirect.
 */
#include "marketsim/faults.h"

#include "marketsim/roles.h"

namespace marketsim {

const std::vector<std::pair<std::string, FaultKind>>& faultKindNames() {
    static const std::vector<std::pair<std::string, FaultKind>> names = {
        {"never-answers", FaultKind::NeverAnswers},
        {"trickle", FaultKind::Trickle},
        {"endless-body", FaultKind::EndlessBody},
        {"cut-body", FaultKind::CutBody},
        {"reset", FaultKind::Reset},
        {"garbage", FaultKind::Garbage},
        {"oversized-header", FaultKind::OversizedHeader},
        {"redirect-loop", FaultKind::RedirectLoop},
        {"redirect-private", FaultKind::RedirectPrivate},
        {"html", FaultKind::Html},
    };
    return names;
}

// Linear search with an exact, case-sensitive match; any name not in the table gives nullopt.
std::optional<FaultKind> faultKindNamed(std::string_view name) {
    for (const auto& [text, kind] : faultKindNames()) {
        if (text == name) {
            return kind;
        }
    }
    return std::nullopt;
}

// Gives an empty string for a kind that is not in the table.
std::string faultKindName(FaultKind kind) {
    for (const auto& [text, named] : faultKindNames()) {
        if (named == kind) {
            return text;
        }
    }
    return {};
}

std::optional<FaultSwitch> parseFaultSwitch(std::string_view text) {
    // Only the first colon splits, so everything after it must be a kind name exactly.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string role(text.substr(0, colon));
    const auto kind = faultKindNamed(text.substr(colon + 1));
    // The role is accepted when it is the shop role or when hostOfRole returns a non-empty result
    // for it.
    if (!kind || (role != kShopRole && hostOfRole(role).empty())) {
        return std::nullopt;
    }
    return FaultSwitch{role, *kind};
}

CannedResponse applyFault(FaultKind kind, CannedResponse normal, const RecordedRequest& request, unsigned short port) {
    CannedResponse response;
    switch (kind) {
    case FaultKind::NeverAnswers:
        response.neverAnswer = true;
        return response;
    case FaultKind::Trickle:
        normal.trickleBytesPerSecond = 4;
        return normal;
    case FaultKind::EndlessBody:
        response.endlessBody = true;
        return response;
    case FaultKind::CutBody:
        // an empty answer has no half to cut: give it a body first
        if (normal.body.empty()) {
            normal.body.assign(4096, 'x');
        }
        normal.truncateBody = true;
        return normal;
    case FaultKind::Reset:
        response.resetConnection = true;
        return response;
    case FaultKind::Garbage:
        response.rawBytes = std::string("\x16\x03\x01\x00\xff\xfe\x00garbage\r\n\x89PNG\r\n\x1a\n\0\0\0", 26);
        return response;
    case FaultKind::OversizedHeader:
        normal.padHeaderBlockTo = 4u << 20;
        return normal;
    case FaultKind::RedirectLoop:
        // Rebuilds the same scheme, host, port and target the request used, so each redirect leads
        // back here. The port is passed in because the recorded host has had its port stripped.
        return redirectTo(std::string(request.tls ? "https://" : "http://") + request.host + ":" +
                          std::to_string(port) + request.target);
    case FaultKind::RedirectPrivate:
        return redirectTo("http://10.9.8.7" + request.target);
    case FaultKind::Html:
        response.status = 200;
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        response.body = "<html><head><title>502</title></head><body><h1>Bad Gateway</h1></body></html>";
        return response;
    }
    // Reached only for a value outside the enumerators; the normal answer goes out unchanged.
    return normal;
}

} // namespace marketsim
