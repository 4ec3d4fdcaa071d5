#pragma once

#include "package/package_document.h"
#include "package/review_limits.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fenwright::package {

// One thing in one record that would trouble the listing tool or a buyer.
struct Problem {
    std::size_t row = 0; // index among the package's records, from 0
    std::string column;  // the column's 5.X key ("title", "skuProps", ...); empty for the whole item
    std::string reason;  // GBK, short

    bool operator==(const Problem&) const = default;
};

// What the checks compare a package with.
struct CheckContext {
    ReviewLimits limits;
    std::vector<std::string> brandWords;           // the list the title cleanup removes
    std::filesystem::path imageFolder;             // where the `picture` column's ".tbi" files are
    std::map<std::string, std::string> incomplete; // item id to what its job could not collect
};

// The problems of one record, in column order.
std::vector<Problem> checkRow(const PackageDocument& document, std::size_t row, const CheckContext& context);

// The problems of every record, record by record.
std::vector<Problem> checkPackage(const PackageDocument& document, const CheckContext& context);

// Why a mobile description is not well-formed (GBK), empty when it is: "<wapDesc>" around elements whose tags
// open and close in order. An empty text is well-formed: the mobile description was left out on purpose.
std::string mobileDescriptionFault(std::string_view text);

// Whether the text is a decimal number (digits, optionally "." and more digits).
bool isDecimal(std::string_view text);
// Whether the text is a whole number (digits only).
bool isWholeNumber(std::string_view text);

} // namespace fenwright::package
