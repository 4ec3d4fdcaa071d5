#pragma once

#include "app/hosts.h"
#include "collect/category_cache.h"
#include "web/fetch_result.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace fenwright::collect {

// One GET of an address.
using CategoryFetch = std::function<web::FetchResult(const std::string& address)>;
// Hears the cause (GBK, naming host and kind) when every source failed and the item goes without category data.
using CategoryLossNote = std::function<void(const std::string& cause)>;
// The fetch the pipeline uses: fetchPageEx with its defaults.
web::FetchResult fetchCategorySource(const std::string& address);

// The category property data of an item: the cache file when it is fresh and long enough, else the API tools
// page (always with the newest-data option); for an unusable answer the vendor's archive, and when that holds
// nothing the category data service followed by the vendor's notice. Both workers share one source.
class CategoryDataSource {
public:
    CategoryDataSource(app::Hosts hosts, std::filesystem::path optionsFolder,
                       CategoryFetch fetch = fetchCategorySource);

    // `categoryData` (GBK) for the item's cid. The cache files of one category are touched only under that
    // category's lock, which is also held over its API tools and archive requests: a worker that needs a category
    // being fetched waits for that fetch, one with another category never waits. A cid that is not all digits
    // gives empty data at once: no file is read, written or deleted and nothing is asked.
    std::string obtain(const std::string& cid, const std::string& itemId, bool newestData,
                       const CategoryLossNote& onLoss = {}) const;

private:
    // The lock of one category's cache files; made at its first use and kept while the source lives.
    std::mutex& lockOf(const std::string& cid) const;

    // The body of the answer (kept for an error status: an error page is recognised by its text); a failure is
    // remembered for the loss note.
    std::string fetch(const std::string& address, web::FetchResult* lastFailure) const;

    app::Hosts m_hosts;
    CategoryCache m_cache;
    CategoryFetch m_fetch;
    mutable std::mutex m_locksMutex; // guards m_locks only, never held over a file or a request
    mutable std::map<std::string, std::unique_ptr<std::mutex>> m_locks;
};

} // namespace fenwright::collect
