#pragma once

#include "model/package_columns.h"
#include "model/package_layout.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fenwright::package {

// One field as the package file holds it: its text with the CSV quoting taken off (GBK, a double quote is one
// double quote) and whether the file enclosed it in double quotes.
struct PackageField {
    std::string text;
    bool quoted = false;
};

using PackageRow = std::vector<PackageField>;

// A data package read back: its layout and its rows in file order, every row holding one field per column of the
// layout. Written again unchanged it gives the very bytes it was read from; a field set here is written the way
// the job's writer writes that column.
class PackageDocument {
public:
    PackageDocument(model::PackageLayout layout, std::vector<PackageRow> rows);

    model::PackageLayout layout() const { return m_layout; }
    std::span<const model::Column> columns() const { return model::packageColumns(m_layout); }
    std::size_t rowCount() const { return m_rows.size(); }
    const std::vector<PackageRow>& rows() const { return m_rows; }

    // The index of the column named name: its 5.X key (such as "price"), else its Chinese title; nullopt when
    // the layout has no such column.
    std::optional<std::size_t> columnOf(std::string_view name) const;
    // The text of a row's field in the column named name; empty when the layout has no such column.
    const std::string& field(std::size_t row, std::string_view name) const;
    // Sets a row's field in the column named name; false when the layout has no such column.
    bool setField(std::size_t row, std::string_view name, std::string text);
    // Removes the rows at the given indexes (any order, repeats ignored).
    void removeRows(std::vector<std::size_t> indexes);

    // The whole file: the layout's header, then every row as the job's writer quotes it, CR LF after each.
    std::string text() const;

private:
    model::PackageLayout m_layout;
    std::vector<PackageRow> m_rows;
};

} // namespace fenwright::package
