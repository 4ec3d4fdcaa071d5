#include "package/row_builder.h"

#include <initializer_list>

namespace fenwright::package {
namespace {

struct Field {
    bool quoted;
    std::string_view text;
};

constexpr bool kBare = false;
constexpr bool kQuoted = true;

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string joinFields(std::initializer_list<Field> fields) {
    std::string row;
    bool first = true;
    for (const Field& field : fields) {
        if (!first) {
            row += ',';
        }
        first = false;
        if (field.quoted) {
            row.append(kQuotePlaceholder).append(field.text).append(kQuotePlaceholder);
        } else {
            row.append(field.text);
        }
    }
    row += "\r\n";
    return row;
}

std::string row5(const model::ItemRecord& r, const std::string& inputValues, const std::string& propAlias) {
    return joinFields({
        {kQuoted, r.title},
        {kBare, r.cid},
        {kQuoted, ""},
        {kBare, "1"},
        {kQuoted, r.location_state},
        {kQuoted, r.location_city},
        {kBare, "1"},
        {kBare, r.price},
        {kBare, "0"},
        {kBare, r.num},
        {kBare, r.valid_thru},
        {kBare, r.freight_payer},
        {kBare, ""},
        {kBare, ""},
        {kBare, ""},
        {kBare, "0"},
        {kBare, r.has_warranty},
        {kBare, "1"},
        {kBare, "0"},
        {kQuoted, ""},
        {kQuoted, r.description},
        {kQuoted, r.cateProps},
        {kBare, "0"},
        {kBare, "0"},
        {kQuoted, ""},
        {kBare, r.upload_fail_msg},
        {kBare, ""},
        {kBare, "0"},
        {kQuoted, r.picture},
        {kQuoted, ""},
        {kQuoted, r.skuProps},
        {kQuoted, r.inputPids},
        {kQuoted, inputValues},
        {kQuoted, r.outer_id},
        {kQuoted, propAlias},
        {kBare, "0"},
        {kBare, r.num_id},
        {kBare, "0"},
        {kBare, "2"},
        {kBare, ""},
        {kBare, "1"},
        {kBare, "0"},
        {kBare, "0"},
        {kBare, r.foodparame},
        {kQuoted, ""},
        {kBare, ""},
        {kBare, ""},
        {kQuoted, r.wireless_desc},
        {kQuoted, r.subtitle},
        {kQuoted, r.input_custom_cpv},
        {kQuoted, r.qualification},
    });
}

std::string row4(const model::ItemRecord& r, const std::string& inputValues, const std::string& propAlias,
                 std::string_view mallItemHost) {
    const std::string aliasField = propAlias + ";";
    const std::string link = plainHttpAddress(mallItemHost) + "/item.htm?id=" + r.itemId + "&";
    return joinFields({
        {kQuoted, r.title},
        {kBare, r.cid},
        {kQuoted, ""},
        {kBare, "0"},
        {kQuoted, r.location_state},
        {kQuoted, r.location_city},
        {kQuoted, "1"},
        {kBare, r.price},
        {kBare, "0"},
        {kBare, r.num},
        {kBare, r.valid_thru},
        {kBare, r.freight_payer},
        {kBare, ""},
        {kBare, ""},
        {kBare, ""},
        {kBare, ""},
        {kBare, ""},
        {kBare, "0"},
        {kBare, r.has_warranty},
        {kBare, "1"},
        {kBare, "0"},
        {kBare, "1"},
        {kQuoted, ""},
        {kBare, ""},
        {kQuoted, r.description},
        {kBare, ""},
        {kQuoted, r.cateProps},
        {kBare, ""},
        {kBare, ""},
        {kBare, "0"},
        {kBare, "0"},
        {kQuoted, ""},
        {kBare, r.upload_fail_msg},
        {kBare, ""},
        {kBare, "0"},
        {kQuoted, r.picture},
        {kQuoted, ""},
        {kQuoted, r.skuProps},
        {kQuoted, r.inputPids},
        {kQuoted, inputValues},
        {kQuoted, r.outer_id},
        {kQuoted, aliasField},
        {kBare, "0"},
        {kQuoted, r.itemId},
        {kBare, r.num_id},
        {kQuoted, link},
    });
}

} // namespace

std::string replaceAliasEntities(std::string text) {
    replaceAll(text, "&quot;", "''");
    replaceAll(text, "&lt;", "<");
    replaceAll(text, "&gt;", ">");
    return text;
}

std::string plainHttpAddress(std::string_view host) {
    constexpr std::string_view kHttps = "https://";
    if (host.substr(0, kHttps.size()) == kHttps) {
        return "http://" + std::string(host.substr(kHttps.size()));
    }
    if (host.substr(0, 7) == "http://") {
        return std::string(host);
    }
    return "http://" + std::string(host);
}

std::string buildRow(const model::ItemRecord& record, model::PackageLayout layout, std::string_view mallItemHost) {
    const std::string inputValues = replaceAliasEntities(record.inputValues);
    const std::string propAlias = replaceAliasEntities(record.propAlias);
    if (layout == model::PackageLayout::Assistant4) {
        return row4(record, inputValues, propAlias, mallItemHost);
    }
    return row5(record, inputValues, propAlias);
}

} // namespace fenwright::package
