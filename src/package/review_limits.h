#pragma once

#include <cstddef>
#include <string_view>

namespace fenwright::app {
class ProfileFile;
}

namespace fenwright::package {

// What the listing tool takes, as the package review checks it (section [REVIEW] of the settings file).
struct ReviewLimits {
    std::size_t titleBytes = 60;          // `titleBytes`: the marketplace's title limit, in GBK bytes
    std::size_t descriptionChars = 25000; // `descriptionChars`: the longest description the listing tool imports
};

inline constexpr std::string_view kReviewSection = "REVIEW";

// The limits of the settings file; a key that is missing or not a number from 1 to 10,000,000 keeps its default.
ReviewLimits readReviewLimits(const app::ProfileFile& settings);

} // namespace fenwright::package
