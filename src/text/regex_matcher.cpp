#include "text/regex_matcher.h"

#include "text/code_points.h"

#include <boost/regex/icu.hpp>
#include <exception>
#include <unordered_map>
#include <vector>

namespace fenwright::text {

// One group of a match as code point offsets into the subject.
struct GroupSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool matched = false;
};
using MatchSpans = std::vector<GroupSpan>;

struct CompiledPattern {
    boost::u32regex expression;
    std::string text;
    bool multiline = true;
    bool global = true;
};

// Group texts of each match in GBK; index 0 is the whole match.
struct MatchList {
    std::vector<std::vector<std::string>> matches;
};

namespace {

// Matching runs over UTF-32: Boost bounds the work of a runaway expression only over random-access text, and the
// UTF-16 adaptor is not random access.
std::string toGbk(std::u32string_view text) {
    return codePointsToGbk(text);
}

std::u32string fromGbk(std::string_view text) {
    return gbkToCodePoints(text);
}

MatchSpans spansOf(const boost::match_results<const char32_t*>& what, const char32_t* begin) {
    MatchSpans spans(what.size());
    for (std::size_t group = 0; group < what.size(); ++group) {
        if (what[group].matched) {
            spans[group] = {static_cast<std::size_t>(what[group].first - begin),
                            static_cast<std::size_t>(what[group].second - begin), true};
        }
    }
    return spans;
}

// Global matching as JScript does it: after an empty match the next search starts one character later.
// Throws when Boost gives up on a too complex expression.
std::vector<MatchSpans> findMatches(const CompiledPattern& compiled, std::u32string_view subject) {
    std::vector<MatchSpans> found;
    const char32_t* begin = subject.data();
    const char32_t* end = begin + subject.size();
    auto flags = boost::match_default | boost::match_not_dot_newline;
    if (!compiled.multiline) {
        flags |= boost::match_single_line;
    }
    for (std::size_t from = 0; from <= subject.size();) {
        boost::match_results<const char32_t*> what;
        const auto startFlags = from == 0 ? flags : flags | boost::match_prev_avail;
        if (!boost::u32regex_search(begin + from, end, what, compiled.expression, startFlags, begin)) {
            break;
        }
        found.push_back(spansOf(what, begin));
        const GroupSpan whole = found.back().front();
        if (!compiled.global) {
            break;
        }
        from = whole.begin == whole.end ? whole.end + 1 : whole.end;
    }
    return found;
}

std::u32string_view groupText(std::u32string_view subject, const MatchSpans& spans, std::size_t group) {
    const GroupSpan& span = spans[group];
    return span.matched ? subject.substr(span.begin, span.end - span.begin) : std::u32string_view();
}

// JScript replacement: $$, $&, $`, $', $n and $nn (when that group exists); anything else stays literal.
void appendReplacement(std::u32string& out, std::u32string_view replacement, std::u32string_view subject,
                       const MatchSpans& spans) {
    const std::size_t groups = spans.size() - 1;
    auto digit = [&](std::size_t i) {
        return i < replacement.size() && replacement[i] >= U'0' && replacement[i] <= U'9' ? replacement[i] - U'0' : -1;
    };
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char32_t next = i + 1 < replacement.size() ? replacement[i + 1] : U'\0';
        if (replacement[i] != U'$' || next == U'\0') {
            out += replacement[i];
        } else if (next == U'$') {
            out += U'$', ++i;
        } else if (next == U'&') {
            out += groupText(subject, spans, 0), ++i;
        } else if (next == U'`') {
            out += subject.substr(0, spans[0].begin), ++i;
        } else if (next == U'\'') {
            out += subject.substr(spans[0].end), ++i;
        } else if (const int first = digit(i + 1); first >= 0) {
            const int second = digit(i + 2);
            const auto twoDigits = static_cast<std::size_t>(first * 10 + second);
            if (second >= 0 && twoDigits >= 1 && twoDigits <= groups) {
                out += groupText(subject, spans, twoDigits), i += 2;
            } else if (first >= 1 && static_cast<std::size_t>(first) <= groups) {
                out += groupText(subject, spans, static_cast<std::size_t>(first)), ++i;
            } else {
                out += U'$';
            }
        } else {
            out += U'$';
        }
    }
}

std::shared_ptr<const CompiledPattern> compilePattern(std::string_view pattern, bool ignoreCase, bool multiline,
                                                      bool global) {
    auto syntax = boost::regex_constants::perl | boost::regex_constants::no_mod_s;
    if (ignoreCase) {
        syntax |= boost::regex_constants::icase;
    }
    if (!multiline) {
        syntax |= boost::regex_constants::no_mod_m;
    }
    const std::u32string wide = fromGbk(pattern);
    try {
        return std::make_shared<const CompiledPattern>(CompiledPattern{
            boost::make_u32regex(wide.begin(), wide.end(), syntax), std::string(pattern), multiline, global});
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Compiling costs more than most searches, and the same few patterns come back for every page and item, so each
// thread keeps the ones it compiled; a thread that meets many different patterns starts afresh now and then.
class PatternCache {
public:
    std::shared_ptr<const CompiledPattern> find(std::string_view pattern, bool ignoreCase, bool multiline,
                                                bool global) {
        std::string key(pattern);
        key += ignoreCase ? 'i' : '-';
        key += multiline ? 'm' : '-';
        key += global ? 'g' : '-';
        if (const auto found = m_patterns.find(key); found != m_patterns.end()) {
            return found->second;
        }
        std::shared_ptr<const CompiledPattern> compiled = compilePattern(pattern, ignoreCase, multiline, global);
        if (compiled) {
            if (m_patterns.size() >= kMaxPatterns) {
                m_patterns.clear();
            }
            m_patterns.emplace(std::move(key), compiled);
        }
        return compiled;
    }

private:
    static constexpr std::size_t kMaxPatterns = 128;
    std::unordered_map<std::string, std::shared_ptr<const CompiledPattern>> m_patterns;
};

} // namespace

bool RegexMatcher::compile(std::string_view pattern, bool ignoreCase, bool multiline, bool global) {
    m_matches.reset();
    m_matchCount = 0;
    thread_local PatternCache cache;
    m_pattern = cache.find(pattern, ignoreCase, multiline, global);
    return m_pattern != nullptr;
}

std::string RegexMatcher::pattern() const {
    return m_pattern ? m_pattern->text : std::string();
}

std::string RegexMatcher::replace(std::string_view text, std::string_view replacement) const {
    if (!m_pattern) {
        return std::string(text);
    }
    const std::u32string subject = fromGbk(text);
    const std::u32string wideReplacement = fromGbk(replacement);
    std::u32string out;
    try {
        std::size_t done = 0;
        for (const MatchSpans& spans : findMatches(*m_pattern, subject)) {
            out.append(subject, done, spans[0].begin - done);
            appendReplacement(out, wideReplacement, subject, spans);
            done = spans[0].end;
        }
        out.append(subject, done);
    } catch (const std::exception&) {
        return std::string(text);
    }
    return toGbk(out);
}

int RegexMatcher::execute(std::string_view text) {
    m_matches.reset();
    m_matchCount = 0;
    if (!m_pattern) {
        return 0;
    }
    const std::u32string subject = fromGbk(text);
    auto list = std::make_shared<MatchList>();
    try {
        for (const MatchSpans& spans : findMatches(*m_pattern, subject)) {
            std::vector<std::string>& groups = list->matches.emplace_back();
            for (std::size_t group = 0; group < spans.size(); ++group) {
                groups.push_back(toGbk(groupText(subject, spans, group)));
            }
        }
    } catch (const std::exception&) {
        list->matches.clear();
    }
    m_matchCount = static_cast<int>(list->matches.size());
    m_matches = std::move(list);
    return m_matchCount;
}

std::string RegexMatcher::matchText(int i) const {
    return subMatch(i, 0);
}

std::string RegexMatcher::subMatch(int i, int j) const {
    if (!m_matches || i < 1 || i > static_cast<int>(m_matches->matches.size())) {
        return {};
    }
    const std::vector<std::string>& groups = m_matches->matches[static_cast<std::size_t>(i - 1)];
    return j >= 0 && j < static_cast<int>(groups.size()) ? groups[static_cast<std::size_t>(j)] : std::string();
}

int RegexMatcher::subMatchCount() const {
    return m_matches && !m_matches->matches.empty() ? static_cast<int>(m_matches->matches.front().size()) - 1 : 0;
}

} // namespace fenwright::text

#if defined(__SANITIZE_THREAD__)
// Boost.Regex hands each search a scratch block from a lock-free cache inside the uninstrumented libboost_regex, so
// ThreadSanitizer cannot see that a block passes from one thread to the next and reports writes into it as races.
extern "C" const char* __tsan_default_suppressions() {
    return "race:boost::re_detail_*::saved_\n"
           "race:boost::sub_match<*>::sub_match\n";
}
#endif
