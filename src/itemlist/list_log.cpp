/*
 * Writes a crawl's progress, finish and stop lines to the operation log. Each line counts the
 * whole list at the moment of the call, so rows that were in the list before the crawl are counted
 * too.
 */
#include "itemlist/list_log.h"

#include "app/operation_log.h"
#include "itemlist/intake_context.h"
#include "itemlist/item_list.h"

#include <string>

namespace fenwright::itemlist {

void logListFinished(IntakeContext& context) {
    context.log.logLine("  宝贝列表完成 【共提取了：  " + std::to_string(context.list.rowCount()) + "  个宝贝】");
}

void logPageRead(IntakeContext& context, int worker) {
    context.log.logLine("  线程：" + std::to_string(worker) + "  读取成功，成功提取了：  " +
                        std::to_string(context.list.rowCount()) + "  个宝贝");
}

void logCrawlStopped(IntakeContext& context, int pagesRead, int pagesTotal) {
    // stopped during the analysis, the range is not known yet
    const std::string range = pagesTotal > 0 ? "/" + std::to_string(pagesTotal) : std::string();
    context.log.logLine("  已停止列出宝贝：读取了 " + std::to_string(pagesRead) + range + " 页，列表中共有：  " +
                        std::to_string(context.list.rowCount()) + "  个宝贝");
}

} // namespace fenwright::itemlist
