#pragma once

#include "collect/collection_job.h"
#include "collect/item_work.h"
#include "itemlist/item_list.h"
#include "support/temp_dir.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fenwright::collect {

// A stand-in item source: the item's title is its list title, its description <p class="d">id</p>, ids listed in
// `failing` fail, those in `throwing` throw, and an item whose id is in `held` waits until released, so tests can stop
// or pause a job at a known point.
class FakePipeline : public ItemPipeline {
public:
    ItemOutcome collectItem(const ItemTask& task, JobControl& control) override;

    void hold(const std::string& id);
    void release(const std::string& id);
    // Waits until the held item has started.
    void waitUntilHeldStarted(const std::string& id);

    std::set<std::string> failing;
    // Each visit stores a picture "ID-VISIT.tbi" in the image folder (before a hold, like an item in flight) and
    // lists it in `picture`.
    bool storesPictures = false;
    // Ids whose row goes without the named datum (an incomplete item).
    std::map<std::string, std::string> lacking;
    // Ids whose first N visits fail as a blocked page (a verification page) or on a quick answer without a sign.
    std::map<std::string, int> blockedVisits;
    std::map<std::string, int> quickFailureVisits;
    // Ids whose first N visits get a page without item from the item host (a deleted item, or a block's page).
    std::map<std::string, int> noItemVisits;
    // Ids whose collection throws: a std::runtime_error with the given text, or an int when the text is empty.
    std::map<std::string, std::string> throwing;
    struct Visit {
        int worker;
        int itemNumber;
        std::string id;
        std::string credentialKey;
        bool discountOption; // as the item's task saw the settings
    };
    std::vector<Visit> visits() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> m_held;
    std::set<std::string> m_heldStarted;
    std::vector<Visit> m_visits;
};

// Records what a job tells its front end.
class RecordingObserver : public JobObserver {
public:
    void onJobFinished(const JobSummary& summary) override;
    void onPartWritten(const std::string& packagePath) override;
    void onItemDone(int workerIndex, int itemNumber, bool succeeded) override;
    void onResumed(int alreadyCollected, int total) override;
    int itemsDone() const;
    // Waits until at least `count` items are done (succeeded or failed for good).
    void waitForItemsDone(int count);
    // each onResumed: the items already collected, and the total
    std::vector<std::pair<int, int>> resumes() const;
    std::vector<JobSummary> summaries() const;
    std::vector<std::string> partsWritten() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_itemDone;
    std::vector<JobSummary> m_summaries;
    std::vector<std::string> m_partsWritten;
    std::vector<std::pair<int, int>> m_resumes;
    int m_itemsDone = 0;
};

// A request for the package at `location` (as a front end's chosen path).
inline PackageRequest packageAt(PackageLocation location) {
    PackageRequest request;
    request.chosen = std::move(location);
    return request;
}

// A list, a fake pipeline, a recorded log and a job whose default path lies in a temporary desktop folder.
class JobFixture {
public:
    JobFixture();
    ~JobFixture();

    void addRows(int count, const std::string& idPrefix = "5000");
    CollectionJob& job() { return *m_job; }
    std::string log() const;
    std::string packageBytes() const;
    std::string expectedDefaultPath() const;

    itemlist::ItemList list;
    std::shared_ptr<FakePipeline> pipeline = std::make_shared<FakePipeline>();
    RecordingObserver observer;
    testsupport::TempDir desktop{"fenwright-desktop"};
    FinishRows finishRows;
    BlockHandler onBlock;
    std::function<bool()> saveList;

    // Builds the job; call after setting finishRows or onBlock.
    void makeJob();

private:
    mutable std::mutex m_logMutex;
    std::string m_log;
    std::unique_ptr<CollectionJob> m_job;
};

} // namespace fenwright::collect
