/*
 * A bare field with no comma, quote or line break is copied as it is; any other field is wrapped
 * in quotes with each inner quote doubled, so a"b becomes "a""b".
 */
#include "package/csv_field.h"

namespace fenwright::package {

std::string csvField(std::string_view text, model::FieldForm form) {
    if (form == model::FieldForm::bare && text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string field;
    field.reserve(text.size() + 2);
    field += '"';
    for (const char c : text) {
        if (c == '"') {
            field += '"';
        }
        field += c;
    }
    field += '"';
    return field;
}

} // namespace fenwright::package
