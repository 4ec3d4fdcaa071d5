#pragma once

#include <string>
#include <string_view>

namespace fenwright::media {

// The picture-space cookie text of the session: every cookie the jar would send to the folder page over https,
// HttpOnly ones included, as "a=1; b=2". Empty when the seller has not logged in.
std::string pictureSpaceCookies(std::string_view pictureSpaceHost);

} // namespace fenwright::media
