#pragma once

#include "text/pattern_index.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The searches of an item's category property data (GBK JSON; keys in alphabetical order, "/" escaped as "\/").
// Texts from pages go in as literals: a "/" in them matches the data's escaped slash, nothing else is special.
namespace fenwright::collect {

class CategoryLookup {
public:
    explicit CategoryLookup(std::shared_ptr<const text::PatternIndex> index);

    // Every match of a pattern that starts with the literal `head` (page text allowed) and goes on with `tail`
    // (a pattern; page text in it must pass through literal()).
    std::vector<text::PatternMatch> find(std::string_view head, std::string_view tail) const;
    // Whether the data lists `name` as a sales property (enumerated, multi-valued, neither item nor key property).
    bool isSaleProperty(std::string_view name) const;
    // Group `group` of the first match; empty without one.
    std::string firstGroup(std::string_view head, std::string_view tail, int group = 1) const;

    // Page text as the data writes it: "/" as "\/".
    static std::string jsonForm(std::string_view text);
    // Page text for the tail of a pattern: in its JSON form, every pattern metacharacter escaped.
    static std::string literal(std::string_view text);

private:
    std::shared_ptr<const text::PatternIndex> m_index;
};

// The index of the last few category documents, so that items of one category share it. Safe from any thread.
class CategoryIndexCache {
public:
    std::shared_ptr<const text::PatternIndex> indexOf(const std::string& categoryData);

private:
    static constexpr std::size_t kKept = 4;
    struct Entry {
        std::string text;
        std::shared_ptr<const text::PatternIndex> index;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries; // most recently used last
};

} // namespace fenwright::collect
