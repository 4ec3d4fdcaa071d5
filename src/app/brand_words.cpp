/*
 * Splits the vendor's brand-word answer into entries and keeps them in a list that accepts one
 * set; readers get a shared snapshot taken under the mutex.
 */
#include "app/brand_words.h"

namespace fenwright::app {

std::vector<std::string> parseBrandWords(std::string_view body) {
    std::vector<std::string> words;
    if (body.empty()) {
        return words;
    }
    // Example: body "Xa,,b," leaves rest "a,,b,", giving "a", "", "b"; the empty tail after the
    // final comma is not added.
    std::string_view rest = body.substr(1, kMaxBrandWordBytes);
    for (std::size_t comma = rest.find(','); comma != std::string_view::npos; comma = rest.find(',')) {
        words.emplace_back(rest.substr(0, comma));
        rest.remove_prefix(comma + 1);
    }
    if (!rest.empty()) {
        words.emplace_back(rest);
    }
    return words;
}

bool BrandWordList::set(std::vector<std::string> words) {
    // Built before locking, so the lock guards only the flag check and pointer swap.
    auto shared = std::make_shared<const std::vector<std::string>>(std::move(words));
    std::lock_guard lock(m_mutex);
    if (m_set) {
        return false;
    }
    m_words = std::move(shared);
    m_set = true;
    return true;
}

BrandWordList::Words BrandWordList::words() const {
    std::lock_guard lock(m_mutex);
    return m_words;
}

} // namespace fenwright::app
