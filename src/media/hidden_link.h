#pragma once

#include <string>
#include <string_view>

namespace fenwright::media {

// Stand for "a href" and "</a>" in the hidden link until the job's hyperlink pass is over, so that pass never
// touches it; finishRows completes them.
inline constexpr std::string_view kHiddenLinkOpen = "#1#1#1";
inline constexpr std::string_view kHiddenLinkClose = "#2#2";

// A white link to the source item for the end of the description: `itemHost` is the item host with the https
// scheme ("https://item.taobao.com").
std::string hiddenSourceLink(std::string_view itemHost, std::string_view itemId);

} // namespace fenwright::media
