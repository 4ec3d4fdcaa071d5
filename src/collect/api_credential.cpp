/*
 * Classifies a credential by the last two characters of its appKey and hands out credentials
 * round-robin.
 */
#include "collect/api_credential.h"

namespace fenwright::collect {

SourceKind sourceKind(const ApiCredential& credential) {
    const std::string& key = credential.appKey;
    const std::string tail = key.size() >= 2 ? key.substr(key.size() - 2) : std::string();
    if (tail == "99") {
        return SourceKind::Relay;
    }
    if (tail == "88") {
        return SourceKind::Direct;
    }
    return SourceKind::OpenPlatform;
}

const ApiCredential* CredentialCursor::next(const std::vector<ApiCredential>& credentials) {
    if (credentials.empty()) {
        return nullptr;
    }
    // m_position is one past the credential last given: with three, calls return 0, 1, 2, then
    // reset to 0. A list shrunk below it also restarts at the first.
    if (m_position >= credentials.size()) {
        m_position = 0;
    }
    ++m_position;
    return &credentials[m_position - 1];
}

} // namespace fenwright::collect
