/*
 * Reads the review limits from the REVIEW section of the settings file. Each key keeps its default
 * unless it holds a whole number from 1 to kMostLimit.
 */
#include "package/review_limits.h"

#include "app/profile_file.h"

#include <charconv>
#include <string>

namespace fenwright::package {
namespace {

constexpr std::size_t kMostLimit = 10'000'000;

std::size_t limitOf(const app::ProfileFile& settings, std::string_view key, std::size_t fallback) {
    const std::string text = settings.readString(kReviewSection, key, "");
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must take up the whole text, so "60 " or "6e1" falls back, as do 0 and any value
    // above kMostLimit.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0 || value > kMostLimit) {
        return fallback;
    }
    return value;
}

} // namespace

ReviewLimits readReviewLimits(const app::ProfileFile& settings) {
    // The fallbacks are ReviewLimits' own member defaults.
    const ReviewLimits defaults;
    return {limitOf(settings, "titleBytes", defaults.titleBytes),
            limitOf(settings, "descriptionChars", defaults.descriptionChars)};
}

} // namespace fenwright::package
