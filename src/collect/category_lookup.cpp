/*
 * Searches one category document through a shared PatternIndex. CategoryLookup turns page text
 * into the document's JSON form before matching. CategoryIndexCache hands out one index per
 * document text and keeps the most recently used few, so that items of one category do not build
 * it again.
 */
#include "collect/category_lookup.h"

#include "text/gbk_text.h"

#include <utility>

namespace fenwright::collect {

CategoryLookup::CategoryLookup(std::shared_ptr<const text::PatternIndex> index) : m_index(std::move(index)) {}

std::vector<text::PatternMatch> CategoryLookup::find(std::string_view head, std::string_view tail) const {
    return m_index->findAll(jsonForm(head), tail);
}

std::string CategoryLookup::firstGroup(std::string_view head, std::string_view tail, int group) const {
    const std::vector<text::PatternMatch> matches = find(head, tail);
    // A negative group converts to a huge size_t, so it gives an empty string instead of an
    // out-of-range read.
    const auto index = static_cast<std::size_t>(group);
    return matches.empty() || index >= matches.front().size() ? std::string() : matches.front()[index];
}

bool CategoryLookup::isSaleProperty(std::string_view name) const {
    // the flags other than colour, free input and must are fixed for a sales property
    for (const char* color : {"false", "true"}) {
        for (const char* input : {"false", "true"}) {
            for (const char* must : {"false", "true"}) {
                const std::string fragment = std::string("\"is_color_prop\":") + color +
                                             ",\"is_enum_prop\":true,\"is_input_prop\":" + input +
                                             ",\"is_item_prop\":false,\"is_key_prop\":false,\"is_sale_prop\":true,"
                                             "\"multi\":true,\"must\":" +
                                             must + ",\"name\":\"" + jsonForm(name) + "\"";
                if (m_index->containsLiteral(fragment)) {
                    return true;
                }
            }
        }
    }
    return false;
}

std::string CategoryLookup::jsonForm(std::string_view text) {
    return text::replaceAll(text, "/", "\\/");
}

std::string CategoryLookup::literal(std::string_view text) {
    return text::escapeForPattern(jsonForm(text));
}

std::shared_ptr<const text::PatternIndex> CategoryIndexCache::indexOf(const std::string& categoryData) {
    {
        std::lock_guard lock(m_mutex);
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            // Two documents share an index only when their full texts compare equal. A hit moves
            // to the back, which marks it as most recently used.
            if (entry->text == categoryData) {
                Entry used = std::move(*entry);
                m_entries.erase(entry);
                m_entries.push_back(std::move(used));
                return m_entries.back().index;
            }
        }
    }
    // built outside the lock: the other worker need not wait for a document it does not use
    auto index = std::make_shared<const text::PatternIndex>(categoryData);
    std::lock_guard lock(m_mutex);
    m_entries.push_back({categoryData, index});
    // Example: a fifth distinct document raises the count to 5, so the front entry, the least
    // recently used one, is dropped and 4 remain.
    if (m_entries.size() > kKept) {
        m_entries.erase(m_entries.begin());
    }
    return index;
}

} // namespace fenwright::collect
