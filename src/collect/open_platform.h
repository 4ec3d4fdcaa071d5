#pragma once

#include "collect/api_credential.h"
#include "web/digest.h"

#include <string>
#include <utility>
#include <vector>

// The open platform's `taobao.item.get` call with the platform's MD5 request signing.
namespace fenwright::collect {

using RequestParameters = std::vector<std::pair<std::string, std::string>>;

// "2017-07-12 02:14:27": every part but the year with two digits.
std::string platformTimestamp(const web::LocalDateTime& when);

// The call's parameters sorted by name as bytes, those with an empty name or value dropped.
RequestParameters itemGetParameters(const std::string& itemId, const ApiCredential& credential,
                                    const std::string& timestamp);

// Secret + every name followed by its value + secret, MD5 as 32 upper-case hex characters.
std::string signParameters(const RequestParameters& sorted, const std::string& appSecret);

// name=value pairs joined by "&" in sorted order, then "&sign=" + the signature; values are not encoded.
// Empty when the key or the secret is empty.
std::string itemGetQuery(const std::string& itemId, const ApiCredential& credential, const std::string& timestamp);

} // namespace fenwright::collect
