#pragma once

#include "marketsim/catalogue.h"

#include <cstdint>
#include <string>
#include <vector>

// The property data of a category as the API tools page, the vendor's archive and the category data service
// serve it: one JSON text whose objects have their keys in alphabetical order and no blanks, every "/" written
// as the escaped "\/".
namespace marketsim {

// One property with the flags, the parent and the values the document lists for it.
struct DocumentProperty {
    std::uint64_t pid = 0;
    std::string name; // GBK
    bool sale = false;
    bool color = false;
    bool input = false;
    bool must = false;
    std::uint64_t parentPid = 0;
    std::uint64_t parentVid = 0;
    std::vector<PropertyValue> values;
};

struct CategoryDocumentModel {
    std::uint64_t cid = 0;
    std::vector<DocumentProperty> properties;
    std::size_t padToBytes = 0; // filler properties are added until the document is at least this long
};

// The model of a catalogue category: its sales properties as colour/size axes, the others as item properties.
CategoryDocumentModel documentModelOf(const Category& category);
// The document as UTF-8 JSON.
std::string categoryDocumentJson(const CategoryDocumentModel& model);

} // namespace marketsim
