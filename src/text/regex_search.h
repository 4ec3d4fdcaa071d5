#pragma once

#include "text/regex_matcher.h"

#include <string>
#include <string_view>

namespace fenwright::text {

// A RegexMatcher that keeps the subject it searched, so matches and replacement refer to it. Copies share the
// expression and matches and copy the subject.
class RegexSearch {
public:
    // Compiles pattern (ignoring case unless caseSensitive) and runs it over subject; false when it does not compile.
    bool search(std::string_view pattern, std::string_view subject, bool caseSensitive = false, bool multiline = true,
                bool global = true);
    std::string pattern() const { return m_matcher.pattern(); }
    // The kept subject with the matches replaced (JScript replacement syntax).
    std::string replace(std::string_view replacement) const { return m_matcher.replace(m_subject, replacement); }
    int matchCount() const { return m_matcher.matchCount(); }
    std::string matchText(int i) const { return m_matcher.matchText(i); }
    std::string subMatch(int i, int j) const { return m_matcher.subMatch(i, j); }
    int subMatchCount() const { return m_matcher.subMatchCount(); }

private:
    RegexMatcher m_matcher;
    std::string m_subject;
};

} // namespace fenwright::text
