#pragma once

namespace fenwright::model {

// The Taobao Assistant layout of a data package; the values are those of the settings key `type`.
enum class PackageLayout { Assistant4 = 4, Assistant5 = 5 };

// "4" selects 4.X, anything else 5.X, as the settings file reads.
inline PackageLayout layoutFromNumber(int number) {
    return number == 4 ? PackageLayout::Assistant4 : PackageLayout::Assistant5;
}

} // namespace fenwright::model
