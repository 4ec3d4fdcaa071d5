/*
 * Replaces every match of a Perl-syntax Boost pattern over the raw GBK bytes in one pass, with "."
 * crossing line breaks and case ignored unless asked.
 */
#include "text/pattern.h"

#include <boost/regex.hpp>
#include <exception>
#include <iterator>

namespace fenwright::text {

std::string replaceByPattern(std::string_view text, std::string_view pattern, std::string_view replacement,
                             bool caseSensitive) {
    auto syntax = boost::regex_constants::perl | boost::regex_constants::mod_s;
    if (!caseSensitive) {
        syntax |= boost::regex_constants::icase;
    }
    boost::regex expression;
    try {
        expression.assign(pattern.begin(), pattern.end(), syntax);
    } catch (const std::exception&) {
        // A pattern that does not compile gives empty text, not the input.
        return {};
    }
    std::string out;
    try {
        boost::regex_replace(std::back_inserter(out), text.begin(), text.end(), expression, std::string(replacement),
                             boost::match_default);
    } catch (const std::exception&) {
        // An error while matching, such as a search too complex to finish, returns the input
        // unchanged.
        return std::string(text);
    }
    return out;
}

} // namespace fenwright::text
