#pragma once

namespace fenwright::itemlist {

struct IntakeContext;

// "宝贝列表完成 【共提取了：N个宝贝】" with the count of the whole list.
void logListFinished(IntakeContext& context);
// A crawl's progress line after one page, with the count of the whole list.
void logPageRead(IntakeContext& context, int worker);
// A crawl stopped by the user: the pages read of the range and the count of the whole list.
void logCrawlStopped(IntakeContext& context, int pagesRead, int pagesTotal);

} // namespace fenwright::itemlist
