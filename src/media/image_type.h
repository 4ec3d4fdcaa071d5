#pragma once

#include <string>
#include <string_view>

namespace fenwright::media {

// The first ten bytes as upper-case hexadecimal, two digits per byte (fewer when the data is shorter).
std::string signatureText(std::string_view bytes);
// The file extension of image bytes by their leading bytes ("jpg", "gif", "png", ...); anything unknown gives the
// first five bytes in hexadecimal followed by ".JPG".
std::string imageTypeOf(std::string_view bytes);

} // namespace fenwright::media
