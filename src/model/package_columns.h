#pragma once

#include "model/item_record.h"
#include "model/package_layout.h"

#include <span>
#include <string>
#include <string_view>

// The columns of the two package layouts: one table per layout from which both the header and every row are
// made, so the two cannot disagree.
namespace fenwright::model {

// How a field is written: bare (numbers, constants, empty fields) or enclosed in double quotes.
enum class FieldForm { bare, quoted };

// A field made from the whole record; `mallItemHost` is the mall item host setting (for the 4.X link).
using MakeField = std::string (*)(const ItemRecord& record, std::string_view mallItemHost);

// One column: its names in the header, its form, and where its field comes from: a record field, a value made
// from the record, or else a constant.
struct Column {
    std::string_view key;   // the 5.X key, also the record field's name; empty for the 4.X-only columns
    std::string_view title; // the Chinese title
    FieldForm form = FieldForm::bare;
    std::string ItemRecord::*field = nullptr;
    MakeField make = nullptr;
    std::string_view constant;

    // The raw text of this column's field for a record.
    std::string valueOf(const ItemRecord& record, std::string_view mallItemHost) const;
};

// The columns of a layout in file order: 51 for 5.X, 46 for 4.X.
std::span<const Column> packageColumns(PackageLayout layout);

// The entity replacements of `propAlias` and `inputValues`: "&quot;" to two apostrophes, "&lt;" and "&gt;".
std::string replaceAliasEntities(std::string text);

// A host setting with its scheme made plain http ("https://a.b" gives "http://a.b").
std::string plainHttpAddress(std::string_view host);

} // namespace fenwright::model
