/*
 * Adds one row per pasted item address. Each line is trimmed and fetched, and its item id and
 * title are read from the page text. A row is appended when both are present; otherwise a log line
 * is written. A summary line closes the run.
 */
#include "itemlist/single_intake.h"

#include "app/operation_log.h"
#include "itemlist/intake_context.h"
#include "itemlist/item_list.h"
#include "itemlist/item_page.h"
#include "itemlist/list_log.h"
#include "itemlist/page_source.h"
#include "itemlist/page_text.h"
#include "text/gbk_text.h"

#include <string>

namespace fenwright::itemlist {

namespace {
void addOneItem(const std::string& line, IntakeContext& context) {
    const std::string address = text::trimBlanks(line);
    std::string text = bodyText(context.pages.fetchPage(address));
    if (text.empty()) {
        // An empty answer from the first request operation gets one retry through the Com
        // operation before the text is read.
        text = bodyText(context.pages.fetchPageCom(address));
    }
    text = pageText(text);
    const std::string id = itemIdOf(text);
    // The title is read only when an id was found, so a page without an id logs the same message
    // as one without a title.
    const std::string title = id.empty() ? std::string() : itemTitleOf(text);
    if (text::trimBlanks(id).empty() || text::trimBlanks(title).empty()) {
        context.log.logLine("  地址不正确，未识别到宝贝！");
        return;
    }
    context.list.appendRow(ItemRow{title, std::string(), address, id});
}
} // namespace

void runSingleIntake(std::string_view pastedAddresses, IntakeContext& context) {
    for (const std::string& line : text::splitText(pastedAddresses, "\r\n")) {
        addOneItem(line, context);
    }
    logListFinished(context);
}

} // namespace fenwright::itemlist
