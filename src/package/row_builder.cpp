/*
 * Joins the CSV fields of one item with commas and ends the row in CR LF; each field is the
 * column's value for the record, put in that column's form by csvField, in the order of the
 * layout's column table.
 */
#include "package/row_builder.h"

#include "model/package_columns.h"
#include "package/csv_field.h"

namespace fenwright::package {

std::string buildRow(const model::ItemRecord& record, model::PackageLayout layout, std::string_view mallItemHost) {
    const auto columns = model::packageColumns(layout);
    std::string row;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i != 0) {
            row += ',';
        }
        row += csvField(columns[i].valueOf(record, mallItemHost), columns[i].form);
    }
    return row + "\r\n";
}

} // namespace fenwright::package
