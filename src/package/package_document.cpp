/*
 * Holds a package that was read back and lets callers read or set its fields by column, drop rows
 * and render the whole file again. columnOf turns a column key or title into an index. field and
 * setField use that index on every row, so they rely on each row having one field per layout
 * column. text() puts packageHeader first, then passes each field to csvField with the quoting it
 * carries.
 */
#include "package/package_document.h"

#include "package/csv_field.h"
#include "package/package_header.h"

#include <algorithm>

namespace fenwright::package {

PackageDocument::PackageDocument(model::PackageLayout layout, std::vector<PackageRow> rows)
    : m_layout(layout), m_rows(std::move(rows)) {}

std::optional<std::size_t> PackageDocument::columnOf(std::string_view name) const {
    // All keys are searched before any title, so a key wins over a title equal to it in another
    // column. An empty name never matches.
    const auto all = columns();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!name.empty() && all[i].key == name) {
            return i;
        }
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!name.empty() && all[i].title == name) {
            return i;
        }
    }
    return std::nullopt;
}

const std::string& PackageDocument::field(std::size_t row, std::string_view name) const {
    // kNone is static so the reference returned for an unknown column or an out-of-range row stays
    // valid after the call.
    static const std::string kNone;
    const std::optional<std::size_t> column = columnOf(name);
    if (!column || row >= m_rows.size()) {
        return kNone;
    }
    return m_rows[row][*column].text;
}

bool PackageDocument::setField(std::size_t row, std::string_view name, std::string text) {
    const std::optional<std::size_t> column = columnOf(name);
    if (!column || row >= m_rows.size()) {
        return false;
    }
    // The new field takes the quoting of the layout's column, not the quoting the replaced field
    // was read with.
    m_rows[row][*column] = {std::move(text), columns()[*column].form == model::FieldForm::quoted};
    return true;
}

void PackageDocument::removeRows(std::vector<std::size_t> indexes) {
    // Indexes are sorted and deduplicated, then erased from the highest down, so each erase leaves
    // the lower indexes on their rows. For example {3,1,3} becomes {1,3}: row 3 goes first, then
    // row 1. Out-of-range indexes are skipped.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        if (*it < m_rows.size()) {
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*it));
        }
    }
}

std::string PackageDocument::text() const {
    std::string content = packageHeader(m_layout);
    for (const PackageRow& row : m_rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i != 0) {
                content += ',';
            }
            // a field keeps the form it was read in; csvField still quotes a bare text that would split the row
            content += csvField(row[i].text, row[i].quoted ? model::FieldForm::quoted : model::FieldForm::bare);
        }
        content += "\r\n";
    }
    return content;
}

} // namespace fenwright::package
