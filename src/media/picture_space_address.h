#pragma once

#include <string>
#include <string_view>

// Addresses of the picture space and the publish service, made from their host settings.
namespace fenwright::media {

inline constexpr std::string_view kFolderPagePath = "/redaction/manager.htm";

// A host setting ("http://picture.sim.test:4000") with its scheme replaced; empty for an empty setting.
std::string withScheme(std::string_view host, std::string_view scheme);
// The host name and port of a host setting ("picture.sim.test:4000").
std::string authorityOf(std::string_view host);
// The Referer host of worker 1 or 2: the CDN host name with "01" or "02" after its first label ("img01.alicdn.com"),
// port kept; the CDN host itself for any other worker.
std::string cdnRefererAuthority(std::string_view imageCdnHost, int workerIndex);
// Whether an upload answer's address may go into a description: an http or https address on the image CDN's own
// domain (the CDN host, or a host beside it: "img.alicdn.com" allows "gd1.alicdn.com") without quotes, markup,
// blanks or control bytes that could leave the attribute it is written into.
bool isPictureSpaceAddress(std::string_view address, std::string_view imageCdnHost);
// Text as a form or query value: everything but letters, digits and "-._~" percent-escaped.
std::string formEscaped(std::string_view text);

} // namespace fenwright::media
