/*
 * Dispatches one add-to-list request by collect mode and maps the crawl's result to an AddOutcome.
 */
#include "itemlist/add_to_list.h"

#include "itemlist/listing_crawl.h"
#include "itemlist/single_intake.h"

namespace fenwright::itemlist {

AddOutcome addToList(const IntakeInput& input, IntakeContext& context) {
    if (input.mode == CollectMode::Single) {
        runSingleIntake(input.pastedAddresses, context);
        return AddOutcome::Finished;
    }
    ListingCrawl crawl(context);
    const bool crawled = input.mode == CollectMode::Shop ? crawl.runShop(input.address) : crawl.runList(input.address);
    // The user's stop is checked before the crawl's result, so it wins even when the crawl reports
    // success.
    if (crawl.stoppedByUser()) {
        return AddOutcome::StoppedByUser;
    }
    if (crawled) {
        return AddOutcome::Finished;
    }
    // A failed crawl counts as RangeNotGiven only when the crawl says the page range was refused;
    // otherwise it counts as Stopped.
    return crawl.rangeRefused() ? AddOutcome::RangeNotGiven : AddOutcome::Stopped;
}

} // namespace fenwright::itemlist
