#pragma once

#include "marketsim/catalogue.h"

#include <string>
#include <vector>

// What the description services and the item pages say about an item's descriptions and pictures, GBK. `imageBase`
// is the image host as a page writes it, without scheme: "//img.sim.test:PORT".
namespace marketsim {

struct PageRequest;

// "//img.sim.test:PORT" for the request's port.
std::string imageBaseOf(const PageRequest& request);

// The PC description: two JPEGs (scheme-relative and https), a PNG, the first JPEG again with a "_.webp" suffix, a
// link, a promotional TABLE and a table whose background is a GIF.
std::string itemDescriptionHtml(const Item& item, const std::string& imageBase, const std::string& shopBase);
// The mobile page list: an image, an image with a size attribute, a text entry; none for every fourth item, so
// the generated mobile description has something to do.
std::vector<std::string> itemMobilePages(const Item& item, const std::string& imageBase);
// The pages the generating mobile service makes for any item.
std::vector<std::string> generatedMobilePages(const Item& item, const std::string& imageBase);

// The answers of the services around a description.
std::string mallDescriptionAnswer(const std::string& html);
std::string normalDescriptionAnswer(const std::string& html);
std::string mobilePagesAnswer(const std::vector<std::string>& pages);

// The selling-point line as the page writes it, entities included.
std::string itemSubtitleHtml(const Item& item);
// The address of main image n (1-based) without scheme and without thumbnail suffix.
std::string mainImageAddress(const Item& item, std::size_t n, const std::string& imageBase);
// The sales-property image of a colour value, without scheme and without thumbnail suffix.
std::string propertyImageAddress(const Item& item, std::uint64_t vid, const std::string& imageBase);

// The parts of an item page the description and image stages read: the selling point, the description address
// of a mall item and the main-image thumbnails (the sales-property pictures are in the sales-value lists).
std::string itemMediaDetails(const PageRequest& request, const Item& item, bool mall);

} // namespace marketsim
