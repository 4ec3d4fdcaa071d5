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

} // namespace fenwright::itemlist
