#pragma once

#include "model/package_columns.h"

#include <string>
#include <string_view>

namespace fenwright::package {

// One field as the package file holds it. A quoted field is enclosed in double quotes with every double quote
// inside doubled. A bare field is written as it is, unless its text holds a comma, a double quote or a line
// break, which would split the record or open a quote: such a field is quoted the same way, so nothing is lost.
// Nothing else is escaped.
std::string csvField(std::string_view text, model::FieldForm form);

} // namespace fenwright::package
