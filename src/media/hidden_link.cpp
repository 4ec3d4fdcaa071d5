/*
 * Builds the hidden source link: it closes the paragraph and writes a white anchor showing the
 * item address, with placeholders for the anchor tags.
 */
#include "media/hidden_link.h"

namespace fenwright::media {

std::string hiddenSourceLink(std::string_view itemHost, std::string_view itemId) {
    const std::string quote = "\"";
    const std::string address = std::string(itemHost) + "/item.htm?id=" + std::string(itemId);
    return "</p><" + std::string(kHiddenLinkOpen) + "=" + quote + address + quote + "><span style=" + quote +
           "color:#ffffff;" + quote + ">" + address + "</span>" + std::string(kHiddenLinkClose);
}

} // namespace fenwright::media
