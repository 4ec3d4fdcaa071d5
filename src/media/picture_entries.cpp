/*
 * Builds and edits the text of the `picture` column: a run of entries, each ending in "|;", whose
 * fields are separated by ":". eachEntry walks the entries, splits each one into fields, lets a
 * callback edit them and joins them back. swapImages13 and rewritePropertyKey are both passes
 * through eachEntry, so text after the last "|;" is carried through unchanged.
 */
#include "media/picture_entries.h"

#include "text/gbk_text.h"

#include <vector>

namespace fenwright::media {
namespace {

constexpr std::string_view kEntryEnd = "|;";

bool isMainEntry(const std::vector<std::string>& fields) {
    // For example, "n:1:2:" splits into four fields, the last one empty, while a property entry
    // "n:2:0:p:v" splits into five.
    return fields.size() == 4 && fields[3].empty();
}

// An entry's fields at ":" (a main entry ends in an empty field; a property entry's pid:vid is two fields).
std::vector<std::string> fieldsOf(std::string_view entry) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = entry.find(':', start);
        // With no colon left, npos as the length takes the rest; an empty entry yields one empty
        // field.
        fields.emplace_back(entry.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos) {
            return fields;
        }
        start = colon + 1;
    }
}

std::string joinFields(const std::vector<std::string>& fields) {
    // The reverse of fieldsOf: joining the fields of any entry gives that entry back.
    std::string entry;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        entry += (i == 0 ? "" : ":") + fields[i];
    }
    return entry;
}

// Applies `change` to the fields of every entry; text after the last "|;" is kept as it is.
template <typename Change>
std::string eachEntry(std::string_view picture, Change change) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t end = picture.find(kEntryEnd); end != std::string_view::npos;
         start = end + kEntryEnd.size(), end = picture.find(kEntryEnd, start)) {
        std::vector<std::string> fields = fieldsOf(picture.substr(start, end - start));
        change(fields);
        result += joinFields(fields) + std::string(kEntryEnd);
    }
    return result + std::string(picture.substr(start));
}

} // namespace

std::string mainImageEntry(std::string_view name, PictureLayout layout, int position) {
    // For example, name "ab" at position 2 in Assistant5 gives "ab:1:2:|;"; the trailing ":" is
    // what makes the empty fourth field.
    return std::string(name) + (layout == PictureLayout::Assistant4 ? ":0:" : ":1:") + std::to_string(position) + ":" +
           std::string(kEntryEnd);
}

std::string propertyImageEntry(std::string_view name, PictureLayout layout, std::string_view pidVid) {
    // For example, "ab" with "p:v" in Assistant4 gives "ab:1:0:p:v|;".
    return std::string(name) + (layout == PictureLayout::Assistant4 ? ":1:0:" : ":2:0:") + std::string(pidVid) +
           std::string(kEntryEnd);
}

std::string swapImages13(std::string_view picture) {
    bool hasThird = false;
    // This first pass only looks for a 5.X main image at position 2; its output is discarded.
    // Requiring kind "1" keeps 4.X main entries (kind "0") out of both passes.
    eachEntry(picture, [&](std::vector<std::string>& fields) {
        hasThird = hasThird || (isMainEntry(fields) && fields[1] == "1" && fields[2] == "2");
    });
    if (!hasThird) {
        return std::string(picture);
    }
    // Only position fields change, not the order of the entries: "a:1:0:|;b:1:1:|;c:1:2:|;"
    // becomes "a:1:2:|;b:1:1:|;c:1:0:|;".
    return eachEntry(picture, [](std::vector<std::string>& fields) {
        if (isMainEntry(fields) && fields[1] == "1" && (fields[2] == "0" || fields[2] == "2")) {
            fields[2] = fields[2] == "0" ? "2" : "0";
        }
    });
}

std::string rewritePropertyKey(std::string_view picture, std::string_view from, std::string_view to) {
    const bool pidOnly = from.ends_with(':');
    return eachEntry(picture, [&](std::vector<std::string>& fields) {
        // A main entry is recognised by its shape, not its kind, so 4.X and 5.X main entries are
        // both skipped.
        if (fields.size() < 4 || isMainEntry(fields)) {
            return;
        }
        // Fields 3 and on are joined again so that a pid:vid split at its colon compares as one
        // string.
        std::string key = fields[3];
        for (std::size_t i = 4; i < fields.size(); ++i) {
            key += ":" + fields[i];
        }
        if (key == from || (pidOnly && key.starts_with(from))) {
            // Whatever follows `from` is kept, so with from "p:" and to "q:" the key "p:v" becomes
            // "q:v". The key is stored as a single field, and joinFields writes its colon back as
            // it is.
            key = std::string(to) + key.substr(from.size());
            std::vector<std::string> rewritten(fields.begin(), fields.begin() + 3);
            rewritten.push_back(key);
            fields = std::move(rewritten);
        }
    });
}

} // namespace fenwright::media
