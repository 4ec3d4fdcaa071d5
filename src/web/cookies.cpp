#include "web/cookies.h"

#include "text/gbk_text.h"
#include "web/cookie_jar.h"
#include "web/url_address.h"

#include <algorithm>
#include <vector>

namespace fenwright::web {
namespace {

// The trimmed text before the first "="; the whole piece when there is none.
std::string cookieName(std::string_view pair) {
    return text::trimBlanks(pair.substr(0, pair.find('=')));
}

// The start of the pair called name in text (a whole name, ignoring case), or kNotFound.
std::size_t findCookiePair(std::string_view text, std::string_view name) {
    // Lowering ASCII keeps the length, so an index into lowered is also valid in the original
    // text.
    const std::string wanted = text::asciiLower(name) + "=";
    const std::string lowered = text::asciiLower(text);
    for (std::size_t at = lowered.find(wanted); at != std::string::npos; at = lowered.find(wanted, at + 1)) {
        // A whole name only: in "xa=1; a=2", looking for "a" skips index 1 and returns 6.
        if (at == 0 || lowered[at - 1] == ';' || lowered[at - 1] == ' ') {
            return at;
        }
    }
    return text::kNotFound;
}

// Trimmed, with a final ";" when not empty.
std::string closedCookieText(std::string_view text) {
    std::string closed = text::trimBlanks(text);
    if (!closed.empty() && closed.back() != ';') {
        closed += ';';
    }
    return closed;
}

std::string joinPieces(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string joined;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        joined.append(index == 0 ? "" : separator).append(pieces[index]);
    }
    return joined;
}

} // namespace

std::string siteDomain(std::string_view address) {
    std::string host;
    if (const std::optional<AddressParts> parts = splitAddress(address, true)) {
        host = parts->host;
    } else {
        // A fallback for addresses splitAddress rejects: drop the schemes, cut at the first '/',
        // cut off a port, lower the case.
        host = text::replaceAll(text::replaceAll(address, "https://", ""), "http://", "");
        host = host.substr(0, host.find('/'));
        host = text::asciiLower(host.substr(0, host.find(':')));
    }
    const std::size_t last = host.rfind('.');
    if (last == std::string::npos || last == 0) {
        return host;
    }
    const std::size_t secondLast = host.rfind('.', last - 1);
    return secondLast == std::string::npos ? host : host.substr(secondLast + 1);
}

std::string storedCookies(std::string_view domain) {
    // the plain reading of the store leaves HttpOnly cookies out
    return CookieJar::instance().cookiesFor("http://" + std::string(domain), false);
}

// Both texts are rewritten in place. Each pair in added replaces the same-named pair in base
// (ignoring case) or is appended to it, and pairs left with an empty value are then dropped. For
// example, base "a=1; b=2" and added "b=; c=3" give "a=1; c=3;", so an empty value deletes a
// cookie.
void mergeCookies(std::string& base, std::string& added) {
    base = closedCookieText(base);
    added = closedCookieText(added);
    for (const std::string& piece : text::splitText(added, ";")) {
        const std::string pair = text::trimBlanks(piece);
        if (pair.find('=') == std::string::npos) {
            continue;
        }
        const std::size_t at = findCookiePair(base, cookieName(pair));
        if (at == text::kNotFound) {
            base.append(pair).append(";");
        } else {
            const std::size_t end = base.find(';', at);
            // The replacement runs up to the next ";" after the pair, or to the end of base.
            base.replace(at, end == std::string::npos ? std::string::npos : end - at, pair);
        }
    }
    std::vector<std::string> kept;
    for (const std::string& piece : text::splitText(base, ";")) {
        const std::string pair = text::trimBlanks(piece);
        if (!pair.empty() && pair.back() != '=') {
            kept.push_back(pair);
        }
    }
    // Empty when nothing is kept, otherwise closed with ";".
    base = kept.empty() ? std::string() : joinPieces(kept, "; ") + ";";
}

void storeCookies(std::string_view domain, std::string_view cookieText) {
    // An empty domain would give the bare domain "." and is refused.
    if (domain.empty()) {
        return;
    }
    // stored for the domain and its subdomains, so every host of the site sends them
    std::string cookieDomain(1, '.');
    cookieDomain.append(domain);
    for (const std::string& piece : text::splitText(cookieText, ";")) {
        const std::size_t equals = piece.find('=');
        if (equals != std::string::npos) {
            // Each pair is stored with the jar's defaults: path "/", neither HttpOnly nor secure,
            // a session cookie.
            CookieJar::instance().add(text::trimBlanks(piece.substr(0, equals)),
                                      text::trimBlanks(piece.substr(equals + 1)), cookieDomain);
        }
    }
}

std::string browserCookies(std::string_view address, std::string_view name) {
    // The address is taken without a scheme, for example a host and path.
    const std::string url = "http://" + std::string(address);
    const std::string combined =
        combineCookieTexts(CookieJar::instance().cookiesFor(url, false), CookieJar::instance().cookiesFor(url, true));
    return name.empty() ? combined : cookieValue(combined, name);
}

// Spaces are removed everywhere, values included. Pieces of second come first; a piece of first is
// added only if no piece of second has the same name, compared exactly. For example, first "a=1;
// b=2" and second "b=3" give "b=3; a=1". Pieces whose value is "deleted" are then dropped, and
// exact duplicates are kept once.
std::string combineCookieTexts(std::string_view first, std::string_view second) {
    std::vector<std::string> pieces = text::splitText(text::replaceAll(second, " ", ""), ";");
    for (const std::string& piece : text::splitText(text::replaceAll(first, " ", ""), ";")) {
        const std::string name = cookieName(piece);
        if (std::none_of(pieces.begin(), pieces.end(),
                         [&](const std::string& kept) { return cookieName(kept) == name; })) {
            pieces.push_back(piece);
        }
    }
    std::erase_if(pieces, [](const std::string& piece) { return piece.ends_with("=deleted"); });
    std::vector<std::string> unique;
    for (const std::string& piece : text::splitText(joinPieces(pieces, "; "), "; ")) {
        if (std::find(unique.begin(), unique.end(), piece) == unique.end()) {
            unique.push_back(piece);
        }
    }
    return joinPieces(unique, "; ");
}

std::string cookieValue(std::string_view cookieText, std::string_view name, bool valueOnly) {
    std::string text(cookieText);
    // The closing ";" lets the last pair be cut like the others.
    if (text.empty() || text.back() != ';') {
        text += ';';
    }
    const std::size_t at = findCookiePair(text, name);
    if (name.empty() || at == text::kNotFound) {
        return {};
    }
    // Skips "name=" (the found name has the length of the one asked for); the value runs to the
    // next ";".
    const std::size_t from = at + name.size() + 1;
    const std::string value = text.substr(from, text.find(';', from) - from);
    // The name is returned as the caller spelled it, not as the text has it.
    return valueOnly ? value : std::string(name) + "=" + value;
}

} // namespace fenwright::web
