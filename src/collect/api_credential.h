#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fenwright::collect {

// One item-source credential. The last two characters of `appKey` choose the source: "99" the item relay,
// "88" the direct source address, anything else the open platform.
struct ApiCredential {
    std::string appKey;
    std::string appSecret;

    bool operator==(const ApiCredential&) const = default;
};

enum class SourceKind { Relay, Direct, OpenPlatform };
SourceKind sourceKind(const ApiCredential& credential);

// A worker's cursor into the credential list: 1, 2, ..., count, 1, ... item by item.
class CredentialCursor {
public:
    // The credential for the next item; null when the list is empty.
    const ApiCredential* next(const std::vector<ApiCredential>& credentials);

private:
    std::size_t m_position = 0;
};

} // namespace fenwright::collect
