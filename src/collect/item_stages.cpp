#include "collect/item_stages.h"

#include "collect/host_address.h"
#include "collect/item_documents.h"
#include "collect/item_price.h"
#include "collect/page_fields.h"
#include "text/encoding.h"
#include "text/gbk_text.h"

#include <utility>

namespace fenwright::collect {
namespace {

std::string number(int value) {
    return std::to_string(value);
}

// A marketplace service that answers 429 is blocking the job: an item collected without its answer would go into
// the package short of data, so the item fails and is tried again after the block.
void noteRefusal(const web::FetchResult& answer, ItemWork& work) {
    if (answer.status == 429) {
        work.signals.sign = BlockSign::TooManyRequests;
    }
}

void pageStage(ItemWork& record, const StageContext& context) {
    const ItemTask& task = context.task;
    startRecord(record, task.itemId);
    record.signals.pageAsked = std::chrono::steady_clock::now();
    const web::FetchResult page = context.source.fetchItemPageResult(task.itemId, task.credential);
    record.signals.pageAnswered = std::chrono::steady_clock::now();
    record.pageText = pageTextFromBytes(page.body);
    const std::string mallHost = hostName(context.hosts.mallItem);
    record.isMall = !mallHost.empty() && text::containsText(record.pageText, mallHost);
    task.logLine("线程：" + number(task.workerIndex) + "  开始获取 第：" + number(task.itemNumber) + "/" +
                 number(task.total) + " 个宝贝   基本信息！");
    record.title = extractTitle(record.pageText);
    // a verification or login page has no title; neither has a page the job may not see
    const BlockSign sign = record.title.empty() ? blockSignOf(page, task.credential == nullptr) : BlockSign::None;
    record.signals.answered = page.status != 0;
    record.signals.sign = sign;
    // a page of the item host without any item and no known sign: a deleted item, or a block's page not known
    record.signals.noItem =
        sign == BlockSign::None && page.ok() && task.credential == nullptr && !pageCarriesItem(record.pageText);
    if (record.title.empty() && !page.ok() && page.failure != web::FetchFailure::Cancelled) {
        // the item fails here; without this line the log only says it was "下载完成！"
        record.noteFailure("page", web::describeFailure(page));
        task.logLine("线程：" + number(task.workerIndex) + " 第：" + number(task.itemNumber) + "/" +
                     number(task.total) + " 个宝贝 获取失败：" + record.failure->cause);
    } else if (record.title.empty() && page.ok()) {
        record.noteFailure("page", sign != BlockSign::None ? blockReason(sign) : std::string("页面中没有宝贝标题"));
        task.logLine("线程：" + number(task.workerIndex) + " 第：" + number(task.itemNumber) + "/" +
                     number(task.total) + " 个宝贝 获取失败：" + record.failure->cause);
    } else if (record.title.empty()) {
        record.noteFailure("page", "已停止");
    }
    record.cid = extractCid(record.pageText);
    record.qualification = extractQualification(record.pageText);
}

void dynamicStage(ItemWork& record, const StageContext& context) {
    if (!wantsDynamicData(record, context.settings.options.collectDiscountPrice)) {
        return;
    }
    web::HttpRequest request = dynamicDataRequest(record, context.hosts);
    if (request.url.empty()) {
        return;
    }
    // a timed-out request has no body, unlike fetchPage's time-out sentence
    web::FetchResult answer = web::fetchPageResult(request);
    noteRefusal(answer, record);
    // an answer without a stock is an error page in place of the data (a mall item's stock is on its page)
    const bool lacksStock = answer.ok() && !record.isMall && !text::containsText(answer.body, "stock\":") &&
                            !text::containsText(answer.body, "sellableQuantity\":");
    if ((!answer.ok() && answer.failure != web::FetchFailure::Cancelled && record.signals.sign == BlockSign::None) ||
        lacksStock) {
        // a row without stock, location and SKUs would list the item as sold out: the item fails and stays listed
        const ItemTask& task = context.task;
        const std::string cause = lacksStock ? "答复中没有库存：" + answer.host : web::describeFailure(answer);
        record.noteFailure("dynamic", "库存、所在地和销售属性未取到：" + cause);
        task.logLine("线程：" + number(task.workerIndex) + " 第：" + number(task.itemNumber) + "/" +
                     number(task.total) + " 个宝贝 获取失败：" + record.failure->cause);
        return;
    }
    record.dynamicText = std::move(answer.body);
}

void basicsStage(ItemWork& record, const StageContext&) {
    if (record.isMall) {
        readMallBasics(record);
    } else {
        readOtherBasics(record);
    }
}

void mobileStage(ItemWork& record, const StageContext& context) {
    web::HttpRequestEx request = mobileDetailRequest(record, context.hosts);
    if (!request.url.empty()) {
        const web::FetchResult answer = web::fetchPageExResult(request);
        noteRefusal(answer, record);
        if (!answer.ok() && answer.failure != web::FetchFailure::Cancelled && record.signals.sign == BlockSign::None) {
            const ItemTask& task = context.task;
            record.noteMissing("手机详情", web::describeFailure(answer));
            task.logLine("线程：" + number(task.workerIndex) + " 第：" + number(task.itemNumber) +
                         " 个宝贝 手机详情未取到：" + web::describeFailure(answer));
            return;
        }
        record.mobileDetailText = text::utf8ToGbk(answer.body);
    }
}

void logPriceNote(const StageContext& context, package::PriceRuleNote note, const std::string& price) {
    const char* why = note == package::PriceRuleNote::DivisionByZero ? "除数为0"
                      : note == package::PriceRuleNote::OutOfRange   ? "结果超出范围"
                      : note == package::PriceRuleNote::NotPositive  ? "结果不是正数"
                                                                     : "价格不是数字";
    context.task.logLine("线程：" + number(context.task.workerIndex) + " 第：" + number(context.task.itemNumber) +
                         " 个宝贝 调整价格未执行（" + why + "），保持原价：" + price);
}

void priceStage(ItemWork& record, const StageContext& context) {
    settlePrice(record, context.settings.options.collectDiscountPrice, context.settings.wizard,
                [&](package::PriceRuleNote note) { logPriceNote(context, note, record.price); });
}

} // namespace

std::string ruledPrice(const StageContext& context, const std::string& price) {
    package::PriceRuleNote note = package::PriceRuleNote::None;
    std::string ruled = package::applyPriceRule(price, context.settings.wizard, &note);
    if (note != package::PriceRuleNote::None) {
        logPriceNote(context, note, price);
    }
    return ruled;
}

std::vector<NamedStage> basicStages() {
    return {
        {"page", pageStage},     {"dynamic", dynamicStage}, {"basics", basicsStage},
        {"mobile", mobileStage}, {"price", priceStage},
    };
}

} // namespace fenwright::collect
