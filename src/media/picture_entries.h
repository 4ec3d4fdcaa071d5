#pragma once

#include <string>
#include <string_view>

// The `picture` column: one entry per stored ".tbi" image, each ending in "|;". A main image is
// name:kind:position:|; and a sales-property image name:kind:0:pid:vid|; (the name without ".tbi").
namespace fenwright::media {

// The layout the package is written in decides the kinds: main images "0" in 4.X and "1" in 5.X, sales-property
// images "1" in 4.X and "2" in 5.X.
enum class PictureLayout { Assistant4, Assistant5 };

std::string mainImageEntry(std::string_view name, PictureLayout layout, int position);
std::string propertyImageEntry(std::string_view name, PictureLayout layout, std::string_view pidVid);

// The wizard's image exchange: the 5.X main images at positions 0 and 2 trade places; nothing changes without a
// third main image or in the 4.X layout. Only the position field of main-image entries is touched.
std::string swapImages13(std::string_view picture);

// Rewrites the pid:vid of sales-property entries: an entry whose pid:vid equals `from`, or begins with it when
// `from` ends in ":" (a pid alone), gets `to` in its place. Main-image entries and other values stay unchanged,
// also when `from` occurs inside them. For the seller-to-standard value step of the properties.
std::string rewritePropertyKey(std::string_view picture, std::string_view from, std::string_view to);

} // namespace fenwright::media
