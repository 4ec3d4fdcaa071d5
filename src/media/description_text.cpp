/*
 * Rewrites description texts with the library's text and pattern helpers. The selling-point line
 * and the mobile page list are cut out of answers between fixed markers, and address forms are
 * unified to http. withoutActiveContent then strips markup, after the address forms are settled.
 * Every function takes and returns a whole text and keeps no state between calls.
 */
#include "media/description_text.h"

#include "text/gbk_text.h"
#include "text/markers.h"
#include "text/pattern.h"

#include <string>
#include <utility>

namespace fenwright::media {
namespace {

// Applies the pattern until it changes nothing more: one replacement round leaves the second match that shares a
// tag with the first. Every round shortens the text, so the rounds end.
std::string replaceUntilStable(std::string text, std::string_view pattern, std::string_view replacement) {
    // Example: in <img onload="a" onerror="b"> the first round removes only onload, because a
    // further match would have to begin at another "<". The second round removes onerror, and the
    // third changes nothing, so the loop returns.
    for (;;) {
        std::string next = text::replaceByPattern(text, pattern, replacement);
        if (next.size() >= text.size()) {
            return text;
        }
        text = std::move(next);
    }
}

// An attribute value that is no web address: quoted or bare, after optional blanks.
constexpr std::string_view kNonWebValue = "(\"\\s*(?!http://|https://|//)[^\"]*\"|'\\s*(?!http://|https://|//)[^']*'"
                                          "|(?![\"']|http://|https://|//)[^\\s>]+)";

std::string decodeSubtitleEntities(std::string text) {
    const std::pair<std::string_view, std::string> entities[] = {
        {"&amp;", "&"},   {"&apos;", "'"},  {"&lt;", "<"},    {"&gt;", ">"},    {"&middot;", "·"}, {"&rsquo;", "’"},
        {"&mdash;", "—"}, {"&lsquo;", "‘"}, {"&quot;", "\""}, {"&ldquo;", "“"}, {"&rdquo;", "”"},  {"&deg;", "°"},
    };
    // The pairs are applied one after another over the whole text, in the table's order.
    for (const auto& [entity, replacement] : entities) {
        text = text::replaceAll(text, entity, replacement);
    }
    return text;
}

} // namespace

std::string subtitleOf(std::string_view pageText, bool isMall) {
    if (isMall) {
        // The paragraph is trimmed before and after the TABs go, so blanks left behind by removed
        // TABs are trimmed too.
        const std::string paragraph = text::trimBlanks(text::textBetween(pageText, "<p>", "</p>"));
        return decodeSubtitleEntities(text::trimBlanks(text::replaceAll(paragraph, "\t", "")));
    }
    return decodeSubtitleEntities(text::trimBlanks(text::textBetween(pageText, "subtitle#引号>", "</p>")));
}

std::string mobilePageList(std::string_view answer) {
    return text::textBetween(answer, "pages#引号:[#引号", "#引号]");
}

std::string withoutImageSizes(std::string pageList) {
    // Without the marker the pattern is never run and the list comes back as given.
    if (!text::containsText(pageList, "img size")) {
        return pageList;
    }
    return text::replaceByPattern(pageList, "<img size=.*?>//", "<img>http://");
}

std::string wrapMobileDescription(std::string_view pageList) {
    return "<wapDesc>" + text::replaceAll(pageList, "\",\"", "") + "</wapDesc>";
}

std::string normaliseDescriptionAddresses(std::string_view description) {
    const std::string quote = "\"";
    std::string text = text::replaceAll(description, "=" + quote + "//", "=" + quote + "http://");
    text = text::replaceAll(text, "https://", "http://");
    text = text::replaceAll(text, "\\", "");
    return withoutActiveContent(text::replaceAll(text, "_.webp", ""));
}

std::string normaliseMobileAddresses(std::string_view mobileDescription) {
    const std::string text =
        text::replaceAll(text::replaceAll(mobileDescription, "<img>//", "<img>http://"), "https://", "http://");
    return text::replaceByPattern(withoutActiveContent(text), "<img\\b[^>]*>(?!http://)[\\s\\S]*?</img>", "");
}

std::string withoutActiveContent(std::string_view html) {
    // The backreference lets a closing tag end only an element of the same name.
    std::string text = text::replaceByPattern(html, "<(script|iframe|object)\\b[\\s\\S]*?</\\1\\s*>", "");
    // what is left of them: a lone or unclosed tag, and embed, which has no content
    text = text::replaceByPattern(text, "</?(script|iframe|object|embed)\\b[^>]*>?", "");
    // The [\s/] before the name also catches an attribute written right after a slash, as in
    // <img/onerror=...>.
    text = replaceUntilStable(std::move(text), "(<[^>]*?)[\\s/]on[a-z]+\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]*)", "$1");
    text = replaceUntilStable(std::move(text),
                              "(<[^>]*?)[\\s/]+(src|href|background|action|formaction|data|poster|lowsrc|dynsrc|"
                              "codebase|cite|longdesc|usemap|srcset|xlink:href)\\s*=\\s*" +
                                  std::string(kNonWebValue),
                              "$1");
    return text::replaceByPattern(text, "url\\(\\s*[\"']?\\s*(?!http://|https://|//)[^)]*\\)", "url()");
}

} // namespace fenwright::media
