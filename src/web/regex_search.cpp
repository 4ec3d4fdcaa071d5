/*
 * Keeps its own copy of the subject for the matcher to run over; it returns false only when the
 * pattern fails to compile.
 */
#include "web/regex_search.h"

namespace fenwright::web {

bool RegexSearch::search(std::string_view pattern, std::string_view subject, bool caseSensitive, bool multiline,
                         bool global) {
    m_subject.assign(subject);
    if (!m_matcher.compile(pattern, !caseSensitive, multiline, global)) {
        return false;
    }
    m_matcher.execute(m_subject);
    return true;
}

} // namespace fenwright::web
