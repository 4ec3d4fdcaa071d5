#pragma once

#include "package/package_document.h"

#include <cstddef>
#include <string>

namespace fenwright::package {

// What a review table shows of one record besides its problems.
struct ReviewSummary {
    std::string itemId;
    std::string title;
    std::string price;
    std::string stock;
    std::size_t skuCount = 0;
    std::size_t pictureCount = 0;
    std::string mainPicture;          // the first main picture's ".tbi" file name; empty without one
    std::size_t descriptionChars = 0; // characters of the PC description
};

ReviewSummary summarizeRow(const PackageDocument& document, std::size_t row);

// The number of GBK characters of a text.
std::size_t gbkCharacterCount(std::string_view text);

} // namespace fenwright::package
