#pragma once

#include "text/pattern_index.h"

#include <string>
#include <vector>

namespace fenwright::package {

// The words removeBrandWords takes out of a title: the downloaded brand words, then the brand values of the
// category (a value "Latin\/中文" also gives "Latin/中文", "Latin" and "中文"; values of one Chinese character or
// less are left out).
std::vector<std::string> brandWordsOf(const std::vector<std::string>& downloaded,
                                      const text::PatternIndex& categoryData);

// The title without any of the words, ignoring case.
std::string removeBrandWords(std::string title, const std::vector<std::string>& words);

} // namespace fenwright::package
