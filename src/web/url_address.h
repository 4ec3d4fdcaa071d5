#pragma once

#include <optional>
#include <string>
#include <string_view>

// Addresses taken apart with libcurl's URL parser, so every transport agrees on host, port and path.
namespace fenwright::web {

struct AddressParts {
    std::string url;    // the whole address as it is requested (host lower-cased)
    std::string scheme; // "http" or "https"
    std::string host;   // lower case, without port
    int port = 80;      // the written port, else the scheme's
    std::string path;   // path and query, at least "/"
};

// nullopt for an address that is not a well-formed http or https address. With guessScheme an address
// without a scheme is taken as http.
std::optional<AddressParts> splitAddress(std::string_view address, bool guessScheme);

// Whether text begins with prefix, ignoring ASCII case.
bool startsWithNoCase(std::string_view text, std::string_view prefix);

} // namespace fenwright::web
