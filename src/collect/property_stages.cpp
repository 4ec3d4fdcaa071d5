/*
 * Builds the list of named stages that fill an item's record after its basic stages: SKUs, page
 * properties, category data, sale values, property ids, assembly, standard values and the removal
 * of brand words from the title. Stages that need category data capture a copy of
 * PropertyResources and build a CategoryLookup from record.categoryData on each run, so they rely
 * on the categoryData stage having filled it. The order that runs comes from inStageOrder, not
 * from the order of the push_back calls.
 */
#include "collect/property_stages.h"

#include "collect/food_block.h"
#include "collect/item_properties.h"
#include "collect/property_assembly.h"
#include "collect/sale_values.h"
#include "collect/sku_list.h"
#include "collect/stage_order.h"
#include "package/brand_word_removal.h"

#include <utility>

namespace fenwright::collect {
namespace {

// A member pointer lets this one helper read any wizard flag.
bool wizardOn(const StageContext& context, bool package::WizardOptions::*option) {
    return context.settings.wizard.*option;
}

// The index is looked up afresh from the record's current category data on each call.
CategoryLookup lookupOf(const ItemWork& record, const PropertyResources& resources) {
    return CategoryLookup(resources.indexes->indexOf(record.categoryData));
}

void skuStage(ItemWork& record, const StageContext& context) {
    // Each SKU price goes through ruledPrice before it is stored.
    buildSkuList(record, context.settings.options.collectDiscountPrice,
                 [&context](const std::string& price) { return ruledPrice(context, price); });
}

void propertiesStage(ItemWork& record, const StageContext& context) {
    readMobileProperties(record);
    applyCarCascade(record);
    unescapePropertyQuotes(record);
    // The brand moves to "other" only when the wizard option is on.
    if (wizardOn(context, &package::WizardOptions::brandToOtherOn)) {
        brandToOther(record);
    }
    buildFoodBlock(record);
}

void assemblyStage(ItemWork& record, const StageContext& context) {
    // The braces fill dropSaleProperties and then dropAliases, in that order.
    assembleProperties(record,
                       {context.settings.options.removeSaleProperties, context.settings.options.removeSaleAliases});
    const ItemTask& task = context.task;
    task.logLine("线程：" + std::to_string(task.workerIndex) + "  获取成功 第：" + std::to_string(task.itemNumber) +
                 "/" + std::to_string(task.total) + " 个宝贝   基本信息！");
}

NamedStage categoryDataStage(const PropertyResources& resources) {
    return {"categoryData", [resources](ItemWork& record, const StageContext& context) {
                // Without a category source this stage does nothing, and categoryData keeps
                // whatever it holds.
                if (!resources.categories) {
                    return;
                }
                const ItemTask& task = context.task;
                record.categoryData = resources.categories->obtain(
                    record.cid, record.itemId, context.settings.options.latestPropertyMatching,
                    [&task, &record](const std::string& cause) {
                        record.noteMissing("类目属性数据", cause);
                        task.logLine("线程：" + std::to_string(task.workerIndex) + " 第：" +
                                     std::to_string(task.itemNumber) +
                                     " 个宝贝 类目属性数据未取到，属性按自定义处理：" + cause);
                    });
            }};
}

NamedStage titleWordsStage(const PropertyResources& resources) {
    return {"titleWords", [resources](ItemWork& record, const StageContext& context) {
                if (!wizardOn(context, &package::WizardOptions::removeBrandWordsOn)) {
                    return;
                }
                // Without a brand-word source an empty downloaded list is used, so only words
                // taken from the category index apply.
                const auto downloaded = resources.brandWords != nullptr
                                            ? resources.brandWords->words()
                                            : std::make_shared<const std::vector<std::string>>();
                const auto index = resources.indexes->indexOf(record.categoryData);
                record.title = package::removeBrandWords(record.title, package::brandWordsOf(*downloaded, *index));
                // A title made only of brand words is recorded as a failure of this stage.
                if (record.title.empty()) {
                    record.noteFailure("titleWords", "标题只由品牌词组成");
                }
            }};
}

} // namespace

std::vector<NamedStage> collectStages(PropertyResources resources) {
    std::vector<NamedStage> stages = basicStages();
    stages.push_back({"skus", skuStage});
    stages.push_back({"properties", propertiesStage});
    stages.push_back(categoryDataStage(resources));
    stages.push_back({"saleValues", [resources](ItemWork& record, const StageContext& context) {
                          readSaleValues(record, lookupOf(record, resources),
                                         context.settings.options.trimLongCustomSaleNames);
                      }});
    stages.push_back({"propertyIds", [resources](ItemWork& record, const StageContext&) {
                          // The pid generator comes from the resources, so the free-text pids
                          // follow whatever generator was supplied.
                          convertPropertiesToIds(record, lookupOf(record, resources), resources.randomPid);
                      }});
    stages.push_back({"assembly", assemblyStage});
    stages.push_back({"standardValues", [resources](ItemWork& record, const StageContext& context) {
                          // The option is read each time the stage runs, so the stage stays in the
                          // list even when the option is off.
                          if (context.settings.options.customSaleToStandard) {
                              sellerValuesToStandard(record, lookupOf(record, resources));
                          }
                      }});
    stages.push_back(titleWordsStage(resources));
    return inStageOrder(std::move(stages));
}

} // namespace fenwright::collect
