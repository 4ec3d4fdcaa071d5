#pragma once

#include "app/hosts.h"
#include "collect/category_cache.h"
#include "web/fetch_result.h"

#include <filesystem>
#include <functional>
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

    // `categoryData` (GBK) for the item's cid. The cache and its ".zip" are touched only under jobLock, which is
    // also held over the API tools and archive requests. A cid that is not all digits gives empty data at once:
    // no file is read, written or deleted and nothing is asked.
    std::string obtain(const std::string& cid, const std::string& itemId, bool newestData, std::mutex& jobLock,
                       const CategoryLossNote& onLoss = {}) const;

private:
    // The body of the answer (kept for an error status: an error page is recognised by its text); a failure is
    // remembered for the loss note.
    std::string fetch(const std::string& address, web::FetchResult* lastFailure) const;

    app::Hosts m_hosts;
    CategoryCache m_cache;
    CategoryFetch m_fetch;
};

} // namespace fenwright::collect
