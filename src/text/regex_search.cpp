/*
 * Copies the subject before compiling, so replace works on it even when the pattern fails to
 * compile and then returns it unchanged.
 */
#include "text/regex_search.h"

namespace fenwright::text {

bool RegexSearch::search(std::string_view pattern, std::string_view subject, bool caseSensitive, bool multiline,
                         bool global) {
    m_subject.assign(subject);
    if (!m_matcher.compile(pattern, !caseSensitive, multiline, global)) {
        return false;
    }
    m_matcher.execute(m_subject);
    return true;
}

} // namespace fenwright::text
