/*
 * Runs the media finishing pass over the description fields of a span of records. Every field is
 * moved out into one flat list of texts, records in order and fields in kDescriptionFields order;
 * the results are then moved back in the same order.
 */
#include "collect/finish_package.h"

#include <string>
#include <utility>

namespace fenwright::collect {

media::FinishOptions finishOptionsOf(const JobSettings& settings) {
    media::FinishOptions finish;
    finish.removeTables = settings.options.removePromotionalTables;
    finish.hyperlinkMode = media::hyperlinkModeOf(settings.hyperlinkMode);
    finish.replacementLink = settings.replacementLink;
    finish.hiddenLinkOn = settings.wizard.hiddenLinkOn;
    return finish;
}

void finishRecords(std::span<model::ItemRecord> records, const FinishContext& context) {
    std::vector<std::string> texts;
    for (model::ItemRecord& record : records) {
        for (const auto field : kDescriptionFields) {
            texts.push_back(std::move(record.*field));
        }
    }
    media::finishRows(
        texts, context.kind == FinishKind::Normal ? media::CompletionKind::Normal : media::CompletionKind::Stopped,
        finishOptionsOf(context.settings), context.logLine);
    // The write-back depends on finishRows keeping the texts' count and order: with two records
    // the list holds four texts, and record 0 takes back texts 0 and 1.
    auto text = texts.begin();
    for (model::ItemRecord& record : records) {
        for (const auto field : kDescriptionFields) {
            record.*field = std::move(*text++);
        }
    }
}

} // namespace fenwright::collect
