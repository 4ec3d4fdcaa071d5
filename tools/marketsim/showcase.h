#pragma once

#include "marketsim/catalogue.h"
#include "marketsim/category_document.h"

#include <cstdint>
#include <optional>
#include <vector>

// Hand-made items outside the generated shops, one for each way an item's properties and SKUs can turn out:
// aliased and unlisted sales values, negative ids, comma-split values, a model joining a slashed brand, a
// property under two parents, the car cascade, food labels with and without dates, every standard colour in use.
// Their categories, and the categories whose services misbehave, have ids outside the generated range.
namespace marketsim {

inline constexpr std::uint64_t kShowcaseIdBase = 700000000000ULL;

enum class ShowcaseItemId : std::uint64_t {
    dress = kShowcaseIdBase + 1,        // normal item: alias, unlisted vid, negative pair, comma, 型号, two parents
    mallDress = kShowcaseIdBase + 2,    // mall item with an empty SKU and promotional prices
    allColours = kShowcaseIdBase + 3,   // every standard colour shown, plus one of the seller's own
    car = kShowcaseIdBase + 4,          // car brand, series and model year through the page's cascade
    foodDated = kShowcaseIdBase + 5,    // food labels with a production date range
    foodUndated = kShowcaseIdBase + 6,  // food labels without dates
    faultCategory = kShowcaseIdBase + 7 // an item of whatever category a test gives it (see showcaseItemInCategory)
};

inline constexpr std::uint64_t kDressCategory = 7000001;
inline constexpr std::uint64_t kCarCategory = 7000002;
inline constexpr std::uint64_t kFoodCategory = 7000003;
inline constexpr std::uint64_t kLargeCategory = 7000004; // a 2 MB document

// Categories whose API tools answer is an error page or a short document (the page's knobs), by cid.
inline constexpr std::uint64_t kNoPermissionCategory = 7100001;   // "Insufficient isv permissions"; no archive entry
inline constexpr std::uint64_t kBadGatewayCategory = 7100002;     // "502 Bad Gateway"; the archive holds it
inline constexpr std::uint64_t kLoginPageCategory = 7100003;      // the marketplace's login page
inline constexpr std::uint64_t kOldBrowserCategory = 7100004;     // the browser-upgrade page
inline constexpr std::uint64_t kHostileArchiveCategory = 7100005; // no permission; the archive's entries escape
inline constexpr std::uint64_t kShort699Category = 7100699;       // a document of 699 bytes
inline constexpr std::uint64_t kShort700Category = 7100700;       // a document of 700 bytes

const std::vector<CategoryDocumentModel>& showcaseCategories();
// The showcase item of an id; nullopt for any other id.
std::optional<Item> showcaseItem(std::uint64_t itemId);
// Ids of the showcase items of a fixed category (dress to foodUndated), in order.
std::vector<std::uint64_t> showcaseItemIds();
// Item ids kShowcaseIdBase + 1000 + cid - 7100000 give one plain normal item in each of the knob categories.
std::uint64_t showcaseItemInCategory(std::uint64_t cid);

} // namespace marketsim
