#include "itemlist/page_count.h"

#include "itemlist/number_text.h"
#include "text/markers.h"

#include <array>
#include <utility>

namespace fenwright::itemlist {

namespace {
// Pages larger than this are treated as this many; a range never spans more than 36 of them anyway.
constexpr double kMaxPageCount = 1000000;

const std::array<std::pair<const char*, const char*>, 6> kPagerMarkers{{
    {"<span class=\"page-info\">", "</span>"},
    {"<span class=page-info>", "</span>"},
    {"<span class=\\\"page-info\\\">", "</span>"},
    {"<b class=\"ui-page-s-len\">", "</b>"},
    {"<b class=ui-page-s-len>", "</b>"},
    {"<b class=\\\"ui-page-s-len\\\">", "</b>"},
}};
} // namespace

std::string pagerText(std::string_view pageText) {
    for (const auto& [start, end] : kPagerMarkers) {
        std::string found = text::textBetween(pageText, start, end);
        if (!found.empty()) {
            return found;
        }
    }
    return {};
}

int pageCount(std::string_view pageText) {
    const double count = numberFromText(text::textAfterLast(pagerText(pageText), "/"));
    // A count of 0 means no items; a fraction or a negative pager is no page count either.
    if (count < 1) {
        return 0;
    }
    return static_cast<int>(count < kMaxPageCount ? count : kMaxPageCount);
}

} // namespace fenwright::itemlist
