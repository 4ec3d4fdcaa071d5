#include "package/package_header.h"

#include "model/package_columns.h"

namespace fenwright::package {
namespace {

// The names of the layout's columns joined by ",": their 5.X keys or their Chinese titles.
std::string joinNames(model::PackageLayout layout, std::string_view model::Column::*name) {
    const auto columns = model::packageColumns(layout);
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i != 0) {
            line += ',';
        }
        line += columns[i].*name;
    }
    return line;
}

} // namespace

std::string packageHeader(model::PackageLayout layout) {
    if (layout == model::PackageLayout::Assistant4) {
        // Taobao Assistant 4.X expects a blank after the last title
        return joinNames(layout, &model::Column::title) + " \r\n";
    }
    return "version 1.00" + std::string(47, ',') + "\r\n" + joinNames(layout, &model::Column::key) + "\r\n" +
           joinNames(layout, &model::Column::title) + "\r\n";
}

} // namespace fenwright::package
