/*
 * Checks a mobile description in one scan from tag to tag, keeping a stack of the names of open
 * elements. Attributes are allowed but not read. The first fault found ends the scan and is
 * returned as the reason text. readTag splits the text between "<" and ">" into a name and the
 * closing and self-closing flags.
 */
#include "package/package_checks.h"

#include <vector>

namespace fenwright::package {
namespace {

constexpr std::string_view kRoot = "wapDesc";

bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

// One tag between "<" and ">": its name, and whether it closes or closes itself.
struct Tag {
    std::string_view name;
    bool closing = false;
    bool selfClosing = false;
};

// The name is the run of name bytes after an optional "/": "br/" is self-closing, "/p" is closing,
// and "/p/" or a tag with no name is refused.
bool readTag(std::string_view inside, Tag& tag) {
    if (!inside.empty() && inside.front() == '/') {
        tag.closing = true;
        inside.remove_prefix(1);
    }
    if (!inside.empty() && inside.back() == '/') {
        tag.selfClosing = true;
        inside.remove_suffix(1);
    }
    std::size_t end = 0;
    while (end < inside.size() && isNameByte(inside[end])) {
        ++end;
    }
    tag.name = inside.substr(0, end);
    // after the name only attributes may follow, separated by a blank; a closing tag has none
    const bool restOk = end == inside.size() || (!tag.closing && (inside[end] == ' ' || inside[end] == '\t'));
    return !tag.name.empty() && restOk && !(tag.closing && tag.selfClosing);
}

} // namespace

std::string mobileDescriptionFault(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    std::vector<std::string_view> open;
    bool rootSeen = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lt = text.find('<', at);
        const std::size_t textEnd = lt == std::string_view::npos ? text.size() : lt;
        // Text is allowed only inside an open element, so anything before the root, after it
        // closes, or between two roots is a fault.
        if (open.empty() && textEnd > at) {
            return "“<wapDesc>”之外有文字";
        }
        if (lt == std::string_view::npos) {
            break;
        }
        const std::size_t gt = text.find('>', lt + 1);
        const std::size_t nextLt = text.find('<', lt + 1);
        // A "<" before the next ">" means the earlier tag was never finished, as in "<p<b>".
        if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
            return "有没有写完的标签";
        }
        Tag tag;
        if (!readTag(text.substr(lt + 1, gt - lt - 1), tag)) {
            return "有不成形的标签：" + std::string(text.substr(lt, std::min<std::size_t>(gt - lt + 1, 40)));
        }
        if (open.empty()) {
            // At depth zero only a single opening wapDesc is accepted; a second root after the
            // first has closed is refused.
            if (rootSeen || tag.closing || tag.name != kRoot) {
                return "不是由“<wapDesc>”和“</wapDesc>”包着";
            }
            rootSeen = true;
        }
        if (tag.closing) {
            // open is never empty here, because a closing tag at depth zero was already refused
            // above.
            if (open.back() != tag.name) {
                return "“<" + std::string(open.back()) + ">”没有闭合就出现了“</" + std::string(tag.name) + ">”";
            }
            open.pop_back();
        } else if (!tag.selfClosing) {
            open.push_back(tag.name);
        }
        at = gt + 1;
    }
    if (!open.empty()) {
        return "“<" + std::string(open.back()) + ">”没有闭合";
    }
    if (!rootSeen) {
        return "不是由“<wapDesc>”和“</wapDesc>”包着";
    }
    return {};
}

} // namespace fenwright::package
