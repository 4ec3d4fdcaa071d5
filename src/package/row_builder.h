#pragma once

#include "model/item_record.h"
#include "model/package_layout.h"

#include <string>
#include <string_view>

namespace fenwright::package {

// The CSV row of one item in the given layout as the file holds it, from the layout's column table, ending in
// CR LF. `mallItemHost` is the mall item host setting; the 4.X link column always points there over plain http.
std::string buildRow(const model::ItemRecord& record, model::PackageLayout layout, std::string_view mallItemHost);

} // namespace fenwright::package
