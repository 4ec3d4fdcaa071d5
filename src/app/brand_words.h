#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fenwright::app {

// The most of the brand-word answer that is used, after its first byte.
inline constexpr std::size_t kMaxBrandWordBytes = 100000;

// The brand-word list from the body of the vendor's answer (GBK, unconverted): the first byte dropped, at most
// the next kMaxBrandWordBytes kept, split at every "," (empty middle entries kept, the text after the last ","
// only when not empty), entries untrimmed.
std::vector<std::string> parseBrandWords(std::string_view body);

// The brand words the title cleanup removes: empty until set once at start-up, then never changed.
// Safe to read from any thread.
class BrandWordList {
public:
    using Words = std::shared_ptr<const std::vector<std::string>>;

    // Takes the words when the list has not been set yet; false (and no change) on a later call.
    bool set(std::vector<std::string> words);
    // The current words; never null, empty before set.
    Words words() const;

private:
    mutable std::mutex m_mutex;
    Words m_words = std::make_shared<const std::vector<std::string>>();
    bool m_set = false;
};

} // namespace fenwright::app
