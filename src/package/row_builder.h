#pragma once

#include "model/item_record.h"
#include "model/package_layout.h"

#include <string>
#include <string_view>

namespace fenwright::package {

// Stands for a double quote that encloses a field while rows are collected; writePackage turns it back.
inline constexpr std::string_view kQuotePlaceholder = "|*|";

// The CSV row of one item in the given layout, quoted fields enclosed in the placeholder, ending in CR LF.
// `mallItemHost` is the mall item host setting; the 4.X link column always points there over plain http.
std::string buildRow(const model::ItemRecord& record, model::PackageLayout layout, std::string_view mallItemHost);

// The entity replacements of `propAlias` and `inputValues`: "&quot;" to two apostrophes, "&lt;" and "&gt;".
std::string replaceAliasEntities(std::string text);

// A host setting with its scheme made plain http ("https://a.b" gives "http://a.b").
std::string plainHttpAddress(std::string_view host);

} // namespace fenwright::package
