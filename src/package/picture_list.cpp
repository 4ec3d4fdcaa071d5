/*
 * Splits a picture column into entries on "|;", then splits each entry at its first three colons
 * into name, kind and position, with the rest as the property value.
 */
#include "package/picture_list.h"

#include "text/gbk_text.h"

namespace fenwright::package {

std::vector<PictureEntry> parsePictureList(std::string_view picture) {
    std::vector<PictureEntry> entries;
    for (const std::string& piece : text::splitText(picture, "|;")) {
        // Empty pieces, such as the one after a final "|;", are skipped.
        if (piece.empty()) {
            continue;
        }
        PictureEntry entry;
        std::size_t at = 0;
        // Each part takes the text up to the next colon. When colons run out, the remaining parts
        // are empty. So "abc:1:0:" has an empty propertyValue, and "abc:2:0:p:v" gives "p:v".
        for (std::string* part : {&entry.name, &entry.kind, &entry.position}) {
            const std::size_t colon = piece.find(':', at);
            *part = piece.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
            at = colon == std::string::npos ? piece.size() : colon + 1;
        }
        entry.propertyValue = piece.substr(at);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace fenwright::package
