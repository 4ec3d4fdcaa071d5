/*
 * Turns the state of one item's collection into its ItemOutcome, and gives ItemWork its two
 * recorders. While stages run, noteMissing keeps one note per missing datum and noteFailure keeps
 * only the first failure. outcomeOf checks in a fixed order: a block sign first, then an empty
 * title or a failure, then missing data, which decides between Finished and Incomplete.
 */
#include "collect/item_outcome.h"

#include "collect/item_work.h"
#include "collect/journal_codec.h"

#include <algorithm>
#include <utility>

namespace fenwright::collect {

ItemOutcome failedOutcome(std::string stage, std::string cause) {
    ItemOutcome outcome;
    outcome.kind = OutcomeKind::Failed;
    outcome.failure = {std::move(stage), std::move(cause)};
    return outcome;
}

void ItemWork::noteMissing(std::string what, std::string cause) {
    // A second note for the same datum is dropped, so the first cause is the one kept.
    const bool known =
        std::any_of(missing.begin(), missing.end(), [&what](const MissingDatum& datum) { return datum.what == what; });
    if (!known) {
        missing.push_back({std::move(what), std::move(cause)});
    }
}

void ItemWork::noteFailure(std::string stage, std::string cause) {
    // Later stages cannot overwrite it: the outcome names the stage that failed first.
    if (!failure) {
        failure = ItemFailure{std::move(stage), std::move(cause)};
    }
}

ItemOutcome outcomeOf(ItemWork work) {
    ItemOutcome outcome;
    outcome.answered = work.signals.answered;
    outcome.noItem = work.signals.noItem;
    outcome.pageAsked = work.signals.pageAsked;
    outcome.pageAnswered = work.signals.pageAnswered;
    // A block wins over any failure, so the item is retried and not counted as failed.
    if (work.signals.sign != BlockSign::None) {
        outcome.kind = OutcomeKind::Blocked;
        outcome.sign = work.signals.sign;
        outcome.leftovers = storedNamesOf(work);
        return outcome;
    }
    // an item that lost what its row cannot go without (its stock, location and SKUs) fails though it has a title
    if (work.title.empty() || work.failure) {
        outcome.kind = OutcomeKind::Failed;
        outcome.leftovers = storedNamesOf(work);
        // An empty title without any recorded failure gets the default page failure.
        outcome.failure = work.failure ? std::move(*work.failure) : ItemFailure{"page", "页面中没有宝贝标题"};
        return outcome;
    }
    outcome.kind = work.missing.empty() ? OutcomeKind::Finished : OutcomeKind::Incomplete;
    outcome.missing = std::move(work.missing);
    // The work is taken by value, so its ItemRecord base is moved straight into the row.
    outcome.row = std::move(static_cast<model::ItemRecord&>(work));
    return outcome;
}

} // namespace fenwright::collect
