/*
 * Checks a user's page range against the listing's page count and, for listings over 35 pages,
 * keeps asking until a range passes, then narrows the crawl state to it.
 */
#include "itemlist/page_range.h"

namespace fenwright::itemlist {

std::string pageRangeError(int lastPage, PageRange range) {
    // A count of 1000 or more is treated as 3000, so with lastPage 1200 an end of up to 3000
    // passes.
    const int total = lastPage >= 1000 ? 3000 : lastPage;
    if (range.end > total || range.start >= total || range.start <= 0 || range.end <= 0) {
        return "起始页或结束页输入有误！请修改！";
    }
    // A range of 1 to 36 passes, while 1 to 37 is refused.
    if (range.end - range.start > kPagesWithoutAsking || range.end < range.start) {
        return "超始页大于结束页或间隔大于35页！请修改！";
    }
    return {};
}

bool askPageRange(ListingState& state, const PageRangeAsk& ask) {
    if (state.lastPage <= kPagesWithoutAsking) {
        return true;
    }
    PageRangeQuestion question{"待列出宝贝数量太多！",
                               "一次性列出宝贝太多有可能引起淘宝锁定IP！请输入本次列出的宝贝的起始和结尾页码！"
                               "建议间隔不超过35页！\r\n",
                               state.lastPage, std::string()};
    while (true) {
        std::optional<PageRange> range = ask ? ask(question) : std::nullopt;
        if (!range) {
            return false;
        }
        question.message = pageRangeError(state.lastPage, *range);
        if (question.message.empty()) {
            state.lastPage = range->end;
            // pagesDone counts from page 1, so a range starting at 5 records 4 pages as done.
            state.pagesDone = range->start - 1;
            return true;
        }
    }
}

} // namespace fenwright::itemlist
