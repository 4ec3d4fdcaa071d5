/*
 * Renders a category's properties as the JSON document. documentModelOf maps catalogue properties
 * to DocumentProperty entries, and categoryDocumentJson writes one object per property and one per
 * value, then adds filler properties until padToBytes is reached. The text is built in GBK and
 * converted to UTF-8 once at the end, so jsonText must pass two-byte GBK characters through
 * untouched.
 */
#include "marketsim/category_document.h"

#include "marketsim/pages_detail_text.h"

namespace marketsim {
namespace {

const char* flag(bool on) {
    return on ? "true" : "false";
}

// JSON string content: quotes and backslashes escaped, and "/" as "\/" the way the marketplace writes it.
std::string jsonText(const std::string& gbk) {
    std::string out;
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(gbk[i]);
        // A byte of 0x81 or above starts a two-byte GBK character whose trail byte may be 0x5C, a
        // backslash, which must not be escaped; a lone lead byte at the end is copied as a single
        // byte.
        if (c >= 0x81 && i + 1 < gbk.size()) {
            out += gbk.substr(i, 2);
            ++i;
        } else if (c == '"' || c == '\\' || c == '/') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string propertyObject(const DocumentProperty& property) {
    // is_enum is false only for an input property that is not a sale property, multi follows sale,
    // and is_key is set only for pid 20000, the catalogue's brand property.
    return "{\"is_color_prop\":" + std::string(flag(property.color)) +
           ",\"is_enum_prop\":" + flag(!property.input || property.sale) +
           ",\"is_input_prop\":" + flag(property.input) + ",\"is_item_prop\":" + flag(!property.sale) +
           ",\"is_key_prop\":" + flag(property.pid == 20000) + ",\"is_sale_prop\":" + flag(property.sale) +
           ",\"multi\":" + flag(property.sale) + ",\"must\":" + flag(property.must) + ",\"name\":\"" +
           jsonText(property.name) + "\",\"parent_pid\":" + std::to_string(property.parentPid) +
           ",\"parent_vid\":" + std::to_string(property.parentVid) + ",\"pid\":" + std::to_string(property.pid) +
           ",\"status\":\"normal\"}";
}

std::string valueObject(const DocumentProperty& property, const PropertyValue& value, std::size_t order) {
    // sort_order is the value's 1-based position within its own property.
    return "{\"name_alias\":\"" + jsonText(value.name) + "\",\"pid\":" + std::to_string(property.pid) +
           ",\"prop_name\":\"" + jsonText(property.name) + "\",\"sort_order\":" + std::to_string(order) +
           ",\"status\":\"normal\",\"vid\":" + std::to_string(value.vid) + "}";
}

// Filler that looks like the rest: item properties nobody asks for, ten values each.
DocumentProperty fillerProperty(std::size_t index) {
    DocumentProperty property;
    // Filler pids start at 80000001 and vids at 90000000 + index*10, so the ten vids of one filler
    // never collide with another filler's.
    property.pid = 80000000 + index;
    property.name = "附加属性" + std::to_string(index);
    for (std::uint64_t v = 0; v < 10; ++v) {
        property.values.push_back(
            {90000000 + index * 10 + v, "附加值" + std::to_string(index) + "_" + std::to_string(v)});
    }
    return property;
}

} // namespace

CategoryDocumentModel documentModelOf(const Category& category) {
    CategoryDocumentModel model;
    model.cid = category.id;
    for (const PropertyDef& def : category.properties) {
        DocumentProperty property;
        property.pid = def.pid;
        property.name = def.name;
        property.sale = def.isSale;
        // Only the sale property with pid 1627207 is flagged as colour; input, must and the parent
        // ids keep their defaults.
        property.color = def.isSale && def.pid == 1627207;
        property.values = def.values;
        model.properties.push_back(std::move(property));
    }
    return model;
}

std::string categoryDocumentJson(const CategoryDocumentModel& model) {
    std::vector<DocumentProperty> properties = model.properties;
    std::string props;
    std::string values;
    auto add = [&](const DocumentProperty& property) {
        props += (props.empty() ? "" : ",") + propertyObject(property);
        for (std::size_t i = 0; i < property.values.size(); ++i) {
            values += (values.empty() ? "" : ",") + valueObject(property, property.values[i], i + 1);
        }
    };
    for (const DocumentProperty& property : properties) {
        add(property);
    }
    // Padding is measured on the GBK property and value text without the surrounding object, and
    // stops once it reaches padToBytes, so it can overshoot by one filler; zero adds none.
    for (std::size_t index = 1; props.size() + values.size() < model.padToBytes; ++index) {
        add(fillerProperty(index));
    }
    return gbkToUtf8("{\"cid\":" + std::to_string(model.cid) + ",\"item_props\":[" + props + "],\"prop_values\":[" +
                     values + "]}");
}

} // namespace marketsim
