#include "media/description_text.h"

#include "web/gbk_text.h"
#include "web/markers.h"
#include "web/pattern.h"

#include <string>
#include <utility>

namespace fenwright::media {
namespace {

std::string decodeSubtitleEntities(std::string text) {
    const std::pair<std::string_view, std::string> entities[] = {
        {"&amp;", "&"},   {"&apos;", "'"},  {"&lt;", "<"},    {"&gt;", ">"},    {"&middot;", "·"}, {"&rsquo;", "’"},
        {"&mdash;", "—"}, {"&lsquo;", "‘"}, {"&quot;", "\""}, {"&ldquo;", "“"}, {"&rdquo;", "”"},  {"&deg;", "°"},
    };
    for (const auto& [entity, replacement] : entities) {
        text = web::replaceAll(text, entity, replacement);
    }
    return text;
}

} // namespace

std::string subtitleOf(std::string_view pageText, bool isMall) {
    if (isMall) {
        const std::string paragraph = web::trimBlanks(web::textBetween(pageText, "<p>", "</p>"));
        return decodeSubtitleEntities(web::trimBlanks(web::replaceAll(paragraph, "\t", "")));
    }
    return decodeSubtitleEntities(web::trimBlanks(web::textBetween(pageText, "subtitle#引号>", "</p>")));
}

std::string mobilePageList(std::string_view answer) {
    return web::textBetween(answer, "pages#引号:[#引号", "#引号]");
}

std::string withoutImageSizes(std::string pageList) {
    if (!web::containsText(pageList, "img size")) {
        return pageList;
    }
    return web::replaceByPattern(pageList, "<img size=.*?>//", "<img>http://");
}

std::string wrapMobileDescription(std::string_view pageList) {
    return "<wapDesc>" + web::replaceAll(pageList, "\",\"", "") + "</wapDesc>";
}

std::string normaliseDescriptionAddresses(std::string_view description) {
    const std::string quote = "\"";
    std::string text = web::replaceAll(description, "=" + quote + "//", "=" + quote + "http://");
    text = web::replaceAll(text, "https://", "http://");
    text = web::replaceAll(text, "\\", "");
    return web::replaceAll(text, "_.webp", "");
}

std::string normaliseMobileAddresses(std::string_view mobileDescription) {
    return web::replaceAll(web::replaceAll(mobileDescription, "<img>//", "<img>http://"), "https://", "http://");
}

} // namespace fenwright::media
