#pragma once

#include "model/package_layout.h"

#include <string>

namespace fenwright::package {

// The header lines of a package in the given layout, each ending in CR LF (GBK).
std::string packageHeader(model::PackageLayout layout);

} // namespace fenwright::package
