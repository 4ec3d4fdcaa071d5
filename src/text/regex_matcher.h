#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace fenwright::text {

struct CompiledPattern;
struct MatchList;

// A regular expression in the JScript dialect over GBK text, with the matches of its last execute. "." stops at
// line breaks; with multiline, ^ and $ also match at line breaks. Copies share the expression and the matches.
// A pattern that does not compile, or a search that is too complex, finds nothing.
class RegexMatcher {
public:
    // Replaces the expression; false when the pattern does not compile (later calls then find nothing).
    bool compile(std::string_view pattern, bool ignoreCase = true, bool multiline = true, bool global = true);
    // The compiled pattern text; empty when there is none.
    std::string pattern() const;
    // text with every match (the first only without global) replaced; $1..$99, $&, $`, $' and $$ expand.
    std::string replace(std::string_view text, std::string_view replacement) const;
    // Runs the expression over text, keeps the matches and returns their number.
    int execute(std::string_view text);
    // The number returned by the last execute.
    int matchCount() const { return m_matchCount; }
    // Text of match i (1-based); empty when out of range.
    std::string matchText(int i) const;
    // Text of group j of match i (both 1-based); empty when out of range or unmatched.
    std::string subMatch(int i, int j) const;
    // Number of groups of the first match; 0 without matches.
    int subMatchCount() const;

private:
    std::shared_ptr<const CompiledPattern> m_pattern;
    std::shared_ptr<const MatchList> m_matches;
    int m_matchCount = 0;
};

} // namespace fenwright::text
