#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A large JSON-like text searched many times with patterns that begin with a known literal, such as the category
// property data searched once per property and value. The text is converted and indexed once; each search then
// tries the pattern only where its literal head occurs. Results are exactly those of RegexMatcher (case ignored,
// multiline, all matches) over the same text.
namespace fenwright::text {

// The groups of one match, index 0 the whole match; GBK.
using PatternMatch = std::vector<std::string>;

// Text escaped so that a pattern matches it literally: every pattern metacharacter gets a backslash, GBK
// characters are kept whole (a trailing byte 0x5C is not a backslash).
std::string escapeForPattern(std::string_view text);

class PatternIndex {
public:
    explicit PatternIndex(std::string_view gbkText);
    ~PatternIndex();
    PatternIndex(const PatternIndex&) = delete;
    PatternIndex& operator=(const PatternIndex&) = delete;

    // Every match of escapeForPattern(literalHead) + patternTail, in text order. A pattern that does not compile,
    // or that the engine gives up on, has no match.
    std::vector<PatternMatch> findAll(std::string_view literalHead, std::string_view patternTail) const;
    // Whether literal occurs in the text, ignoring case as the patterns do.
    bool containsLiteral(std::string_view literal) const;
    // The size of the indexed text in bytes.
    std::size_t size() const { return m_size; }

private:
    struct Index;
    // Where a folded literal can start: the positions of its rarest inner token (a stretch between two of its
    // quotes), or every position when it has none; `none` when some inner token never occurs.
    struct Candidates {
        const std::vector<std::uint32_t>* starts = nullptr;
        std::size_t tokenOffset = 0;
        bool none = false;
    };
    Candidates candidatesOf(const std::u32string& foldedHead) const;

    std::unique_ptr<const Index> m_index;
    std::size_t m_size = 0;
};

} // namespace fenwright::text
