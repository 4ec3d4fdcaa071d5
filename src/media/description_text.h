#pragma once

#include <string>
#include <string_view>

// The text steps of the description stage: the selling point from the item page, the mobile page list made into
// the mobile description, and the address forms the image passes expect. Texts are GBK.
namespace fenwright::media {

// The selling-point line of the item page: a mall page's first paragraph (TABs removed), else the "subtitle"
// paragraph, trimmed, with its entities decoded.
std::string subtitleOf(std::string_view pageText, bool isMall);
// The page list of a mobile description answer ("pages":["...","..."]); empty when there is none.
std::string mobilePageList(std::string_view answer);
// Page entries with a size attribute ("<img size=750x1000>//...") as plain "<img>http://..." entries.
std::string withoutImageSizes(std::string pageList);
// The page list joined (its "," separators removed), inside "<wapDesc>" and "</wapDesc>".
std::string wrapMobileDescription(std::string_view pageList);

// Scheme-relative image sources get "http:", https becomes http, backslashes and "_.webp" suffixes go, so the
// image host sends the source picture and the image pass finds every image; then the active content goes
// (withoutActiveContent).
std::string normaliseDescriptionAddresses(std::string_view description);
// The mobile description's "<img>//" entries get "http:"; https becomes http; active content and every picture
// entry that is not a web address go, so the package's own picture paths are the only local ones.
std::string normaliseMobileAddresses(std::string_view mobileDescription);

// The description without what runs or reaches outside the page: script, iframe, object and embed elements,
// "on..." event attributes, and address attributes (src, href, background, action, ...) and CSS url() values
// that are not http, https or scheme-relative addresses ("file:", "javascript:", "data:", a local path).
std::string withoutActiveContent(std::string_view html);

} // namespace fenwright::media
