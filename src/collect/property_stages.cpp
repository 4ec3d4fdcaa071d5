#include "collect/property_stages.h"

#include "collect/food_block.h"
#include "collect/item_properties.h"
#include "collect/property_assembly.h"
#include "collect/sale_values.h"
#include "collect/sku_list.h"
#include "package/brand_word_removal.h"

#include <algorithm>
#include <utility>

namespace fenwright::collect {
namespace {

bool wizardOn(const StageContext& context, bool package::WizardOptions::*option) {
    return context.settings.wizard.*option;
}

CategoryLookup lookupOf(const model::ItemRecord& record, const PropertyResources& resources) {
    return CategoryLookup(resources.indexes->indexOf(record.categoryData));
}

void skuStage(model::ItemRecord& record, const StageContext& context) {
    buildSkuList(record, context.settings.options.collectDiscountPrice,
                 [&context](const std::string& price) { return ruledPrice(context, price); });
}

void propertiesStage(model::ItemRecord& record, const StageContext& context) {
    readMobileProperties(record);
    applyCarCascade(record);
    unescapePropertyQuotes(record);
    if (wizardOn(context, &package::WizardOptions::brandToOtherOn)) {
        brandToOther(record);
    }
    buildFoodBlock(record);
}

void assemblyStage(model::ItemRecord& record, const StageContext& context) {
    assembleProperties(record,
                       {context.settings.options.removeSaleProperties, context.settings.options.removeSaleAliases});
    const ItemTask& task = context.task;
    task.logLine("线程：" + std::to_string(task.workerIndex) + "  获取成功 第：" + std::to_string(task.itemNumber) +
                 "/" + std::to_string(task.total) + " 个宝贝   基本信息！");
}

NamedStage categoryDataStage(const PropertyResources& resources) {
    return {"categoryData", [resources](model::ItemRecord& record, const StageContext& context) {
                if (!resources.categories) {
                    return;
                }
                std::mutex unshared;
                std::mutex& lock = context.task.jobLock != nullptr ? *context.task.jobLock : unshared;
                const ItemTask& task = context.task;
                record.categoryData = resources.categories->obtain(
                    record.cid, record.itemId, context.settings.options.latestPropertyMatching, lock,
                    [&task](const std::string& cause) {
                        task.logLine("线程：" + std::to_string(task.workerIndex) + " 第：" +
                                     std::to_string(task.itemNumber) +
                                     " 个宝贝 类目属性数据未取到，属性按自定义处理：" + cause);
                    });
            }};
}

NamedStage titleWordsStage(const PropertyResources& resources) {
    return {"titleWords", [resources](model::ItemRecord& record, const StageContext& context) {
                if (!wizardOn(context, &package::WizardOptions::removeBrandWordsOn)) {
                    return;
                }
                const auto downloaded = resources.brandWords != nullptr
                                            ? resources.brandWords->words()
                                            : std::make_shared<const std::vector<std::string>>();
                const auto index = resources.indexes->indexOf(record.categoryData);
                record.title = package::removeBrandWords(record.title, package::brandWordsOf(*downloaded, *index));
            }};
}

void insertAfter(std::vector<NamedStage>& stages, const std::string& name, std::vector<NamedStage> added) {
    auto at = std::find_if(stages.begin(), stages.end(), [&](const NamedStage& stage) { return stage.name == name; });
    if (at != stages.end()) {
        ++at;
    }
    stages.insert(at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

} // namespace

std::vector<NamedStage> collectStages(PropertyResources resources) {
    std::vector<NamedStage> stages = basicStages();
    insertAfter(stages, "dynamic", {{"skus", skuStage}});
    insertAfter(stages, "price",
                {{"properties", propertiesStage},
                 categoryDataStage(resources),
                 {"saleValues",
                  [resources](model::ItemRecord& record, const StageContext& context) {
                      readSaleValues(record, lookupOf(record, resources),
                                     context.settings.options.trimLongCustomSaleNames);
                  }},
                 {"propertyIds",
                  [resources](model::ItemRecord& record, const StageContext&) {
                      convertPropertiesToIds(record, lookupOf(record, resources), resources.randomPid);
                  }},
                 {"assembly", assemblyStage}});
    stages.push_back({"standardValues", [resources](model::ItemRecord& record, const StageContext& context) {
                          if (context.settings.options.customSaleToStandard) {
                              sellerValuesToStandard(record, lookupOf(record, resources));
                          }
                      }});
    stages.push_back(titleWordsStage(resources));
    return stages;
}

} // namespace fenwright::collect
