/*
 * Speeds up repeated searches over one GBK page by keeping it as code points, a case-folded copy
 * of those, and a map from the hash of each stretch between two consecutive double quotes to the
 * positions where that stretch starts. A query's literal head is folded and cut into its own
 * quoted stretches; candidatesOf picks the stretch with the fewest recorded starts, and since the
 * head can only occur where that stretch lines up, only those starts, moved back by the stretch's
 * offset, need checking. containsLiteral compares the folded head there, and findAll runs the full
 * pattern anchored there, scanning the whole text when the head has no quoted stretch.
 */
#include "text/pattern_index.h"

#include "text/code_points.h"
#include "text/gbk_text.h"

#include <boost/regex/icu.hpp>
#include <exception>
#include <limits>
#include <unicode/uchar.h>
#include <unordered_map>

namespace fenwright::text {

namespace {

// What the pattern classes ignore case by: Boost's ICU traits fold each code point with u_foldCase.
char32_t folded(char32_t point) {
    // Simple folding maps one code point to one, so positions in the folded text and in the
    // original always line up.
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(point), U_FOLD_CASE_DEFAULT));
}

std::u32string foldedText(std::u32string_view text) {
    std::u32string out(text);
    for (char32_t& point : out) {
        point = folded(point);
    }
    return out;
}

// A stretch of the literal between two of its double quotes: such a stretch can only occur in the text as a
// whole stretch between two quotes of the text, which is what the index holds.
struct InnerToken {
    std::size_t offset = 0; // in the literal, after its opening quote
    std::uint64_t hash = 0;
};

// FNV-1a over the code points: tokens are kept by hash alone, since every candidate is compared in full anyway
// (a collision only adds candidates).
std::uint64_t tokenHash(std::u32string_view token) {
    // The 64-bit FNV offset basis and prime.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char32_t point : token) {
        hash = (hash ^ point) * 1099511628211ULL;
    }
    return hash;
}

std::vector<InnerToken> innerTokens(std::u32string_view literal) {
    std::vector<InnerToken> tokens;
    // Only stretches between two consecutive quotes count, so a literal with fewer than two quotes
    // has none; a"b"c"d gives "b" at 2 and "c" at 4.
    std::size_t quote = literal.find(U'"');
    while (quote != std::u32string_view::npos) {
        const std::size_t next = literal.find(U'"', quote + 1);
        if (next == std::u32string_view::npos) {
            break;
        }
        tokens.push_back({quote + 1, tokenHash(literal.substr(quote + 1, next - quote - 1))});
        quote = next;
    }
    return tokens;
}

constexpr std::string_view kMetacharacters = "\\^$.|?*+()[]{}";

} // namespace

// Backslashes each single-byte metacharacter so the text matches itself as a pattern.
std::string escapeForPattern(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = gbkCharLength(text, i);
        // A double-byte character is never escaped, even when its trail byte equals a
        // metacharacter such as 0x5C, because after conversion to code points it is one character.
        if (length == 1 && kMetacharacters.find(text[i]) != std::string_view::npos) {
            out += '\\';
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

struct PatternIndex::Index {
    std::u32string text;
    std::u32string foldedText;
    // each stretch between two consecutive quotes, folded and hashed, with the positions where it starts
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> tokens;
};

// The stretches are taken from the folded text, so queries fold their literal the same way before
// hashing. Starts are pushed while scanning forward, so each list is in ascending order.
PatternIndex::PatternIndex(std::string_view gbkText) : m_size(gbkText.size()) {
    auto index = std::make_unique<Index>();
    index->text = gbkToCodePoints(gbkText);
    index->foldedText = foldedText(index->text);
    const std::u32string_view text = index->foldedText;
    std::size_t quote = text.find(U'"');
    while (quote != std::u32string_view::npos) {
        const std::size_t next = text.find(U'"', quote + 1);
        if (next == std::u32string_view::npos) {
            break;
        }
        index->tokens[tokenHash(text.substr(quote + 1, next - quote - 1))].push_back(
            static_cast<std::uint32_t>(quote + 1));
        quote = next;
    }
    m_index = std::move(index);
}

PatternIndex::~PatternIndex() = default;

bool PatternIndex::containsLiteral(std::string_view literal) const {
    // The literal is folded exactly like the page, so the comparison ignores case the same way.
    const std::u32string wanted = foldedText(gbkToCodePoints(literal));
    const Candidates candidates = candidatesOf(wanted);
    // Without a usable stretch: a stretch the page lacks means no match, and a literal without
    // stretches is searched in the whole folded text.
    if (candidates.starts == nullptr) {
        return !candidates.none && m_index->foldedText.find(wanted) != std::u32string::npos;
    }
    for (const std::uint32_t tokenStart : *candidates.starts) {
        // A start before the stretch's offset would put the literal before the text begins; e.g. a
        // stretch at offset 2 of the literal, recorded at 10, means the literal must start at 8.
        if (tokenStart >= candidates.tokenOffset &&
            m_index->foldedText.compare(tokenStart - candidates.tokenOffset, wanted.size(), wanted) == 0) {
            return true;
        }
    }
    return false;
}

// Any stretch of the head that the page never has marks the result none, since the head cannot
// occur; otherwise the stretch with the fewest starts wins, and with no stretches starts stays
// null and none false.
PatternIndex::Candidates PatternIndex::candidatesOf(const std::u32string& foldedHead) const {
    Candidates candidates;
    for (const InnerToken& token : innerTokens(foldedHead)) {
        const auto found = m_index->tokens.find(token.hash);
        if (found == m_index->tokens.end()) {
            candidates.none = true;
            candidates.starts = nullptr;
            return candidates;
        }
        if (candidates.starts == nullptr || found->second.size() < candidates.starts->size()) {
            candidates.starts = &found->second;
            candidates.tokenOffset = token.offset;
        }
    }
    return candidates;
}

std::vector<PatternMatch> PatternIndex::findAll(std::string_view literalHead, std::string_view patternTail) const {
    const Index& index = *m_index;
    // The head is escaped so it matches literally, then joined with the tail and converted to code
    // points for the ICU-aware regex.
    const std::u32string pattern = gbkToCodePoints(escapeForPattern(literalHead) + std::string(patternTail));
    boost::u32regex expression;
    try {
        // the flags of RegexMatcher's defaults: case ignored, "." stops at line breaks, ^ and $ at every line
        expression = boost::make_u32regex(pattern.begin(), pattern.end(),
                                          boost::regex_constants::perl | boost::regex_constants::no_mod_s |
                                              boost::regex_constants::icase);
    } catch (const std::exception&) {
        // A pattern that does not compile gives no matches.
        return {};
    }
    const std::u32string head = foldedText(gbkToCodePoints(literalHead));
    // the rarest inner token picks the candidate starts; without one, every position is a candidate
    const Candidates found = candidatesOf(head);
    // A quoted stretch the page lacks means the head, and so the pattern, cannot match.
    if (found.none) {
        return {};
    }
    const std::vector<std::uint32_t>* candidates = found.starts;
    const std::size_t tokenOffset = found.tokenOffset;
    const char32_t* begin = index.text.data();
    const char32_t* end = begin + index.text.size();
    const auto baseFlags = boost::match_default | boost::match_not_dot_newline;
    std::vector<PatternMatch> matches;
    // Each match keeps its groups in order, group 0 first, as GBK text; a group that took no part
    // is empty.
    auto record = [&](const boost::match_results<const char32_t*>& what) {
        PatternMatch& groups = matches.emplace_back();
        for (std::size_t group = 0; group < what.size(); ++group) {
            groups.push_back(what[group].matched
                                 ? codePointsToGbk(std::u32string_view(what[group].first,
                                                                       static_cast<std::size_t>(what[group].length())))
                                 : std::string());
        }
    };
    try {
        if (candidates == nullptr) {
            // from may reach the text's end so an empty match there is found; match_prev_avail
            // lets ^ and word boundaries see the character before from, and an empty match moves
            // on by one to avoid matching the same place forever.
            for (std::size_t from = 0; from <= index.text.size();) {
                boost::match_results<const char32_t*> what;
                const auto flags = from == 0 ? baseFlags : baseFlags | boost::match_prev_avail;
                if (!boost::u32regex_search(begin + from, end, what, expression, flags, begin)) {
                    break;
                }
                record(what);
                const auto matchEnd = static_cast<std::size_t>(what[0].second - begin);
                from = what[0].length() == 0 ? matchEnd + 1 : matchEnd;
            }
            return matches;
        }
        std::size_t from = 0;
        // Starts come in ascending order, so skipping those before from keeps matches from
        // overlapping, and the folded head is compared before the costlier anchored search.
        for (const std::uint32_t tokenStart : *candidates) {
            if (tokenStart < tokenOffset) {
                continue;
            }
            const std::size_t start = tokenStart - tokenOffset;
            if (start < from || index.foldedText.compare(start, head.size(), head) != 0) {
                continue;
            }
            boost::match_results<const char32_t*> what;
            // match_continuous makes the match start exactly at the candidate.
            auto flags = baseFlags | boost::match_continuous;
            if (start > 0) {
                flags |= boost::match_prev_avail;
            }
            if (boost::u32regex_search(begin + start, end, what, expression, flags, begin)) {
                record(what);
                from = static_cast<std::size_t>(what[0].second - begin);
            }
        }
    } catch (const std::exception&) {
        // An error while matching discards every match found so far.
        return {};
    }
    return matches;
}

} // namespace fenwright::text
