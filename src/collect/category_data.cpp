/*
 * Obtains an item's category data by trying its sources in order: the fresh cache file, the API
 * tools page, the vendor's archive, and then the category data service. The first three steps run
 * under the category's own lock from lockOf, and only the cache write of the last step retakes it,
 * so a worker waiting on one category never blocks another. Each source's address comes from
 * category_sources, and each request goes through fetch, which remembers the last failure for the
 * loss note. The result is cut by bounded and converted to GBK.
 */
#include "collect/category_data.h"

#include "collect/category_sources.h"
#include "text/encoding.h"
#include "web/fetch.h"

#include <utility>

namespace fenwright::collect {
namespace {

// The document cut to the bound at a character boundary (a UTF-8 continuation byte never starts the cut-off rest).
std::string bounded(std::string utf8) {
    // Example: if a 3-byte character starts one byte before the bound, the byte at the bound is a
    // continuation byte, so end steps back to that lead byte and the whole character is dropped.
    if (utf8.size() > kMaxCategoryTextBytes) {
        std::size_t end = kMaxCategoryTextBytes;
        while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
            --end;
        }
        utf8.resize(end);
    }
    return utf8;
}

} // namespace

web::FetchResult fetchCategorySource(const std::string& address) {
    web::HttpRequestEx request;
    request.url = address;
    return web::fetchPageExResult(request);
}

CategoryDataSource::CategoryDataSource(app::Hosts hosts, std::filesystem::path optionsFolder, CategoryFetch fetch)
    : m_hosts(std::move(hosts)), m_cache(std::move(optionsFolder)), m_fetch(std::move(fetch)) {}

std::string CategoryDataSource::fetch(const std::string& address, web::FetchResult* lastFailure) const {
    // An empty host makes an empty address, so a skipped source sends no request and counts as no
    // failure.
    if (address.empty()) {
        return {};
    }
    web::FetchResult result = m_fetch(address);
    if (!result.ok() && lastFailure != nullptr) {
        *lastFailure = result;
    }
    return std::move(result.body);
}

std::mutex& CategoryDataSource::lockOf(const std::string& cid) const {
    std::lock_guard lock(m_locksMutex);
    // The mutex sits behind a unique_ptr, so the reference handed out keeps pointing at the same
    // mutex for as long as the map entry lives.
    std::unique_ptr<std::mutex>& slot = m_locks[cid];
    if (!slot) {
        slot = std::make_unique<std::mutex>();
    }
    return *slot;
}

std::string CategoryDataSource::obtain(const std::string& cid, const std::string& itemId, bool newestData,
                                       const CategoryLossNote& onLoss) const {
    if (!isCacheableCid(cid)) {
        return {};
    }
    std::string content;
    web::FetchResult failure;
    std::mutex& categoryLock = lockOf(cid);
    {
        std::lock_guard lock(categoryLock);
        content = m_cache.readFresh(cid);
        // A stale or missing file reads as empty, which is below the 700-byte minimum, so it goes
        // to the API tools page just as newestData does; write keeps only a whole document.
        if (content.size() < kMinCategoryTextBytes || newestData) {
            content = fetch(apiToolsAddress(m_hosts, cid), &failure);
            if (!content.empty()) {
                m_cache.write(cid, content);
            }
        }
        if (isUnusableCategoryText(content)) {
            // The unusable file is deleted before the archive is tried, so read below returns only
            // what extractArchive put there, or nothing.
            m_cache.remove(cid);
            const std::string archive = fetch(archiveAddress(m_hosts, cid, utcDayText()), &failure);
            if (!archive.empty()) {
                m_cache.extractArchive(cid, archive);
            }
            content = m_cache.read(cid);
        }
    }
    // This step runs outside the category lock, which is retaken only for the cache write. The
    // notice is sent whenever this step is reached. It passes nullptr, so its own failure never
    // replaces the failure remembered from an earlier source.
    if (content.empty()) {
        content = categoryServiceText(fetch(categoryServiceAddress(m_hosts, cid), &failure));
        if (!content.empty()) {
            std::lock_guard lock(categoryLock);
            m_cache.write(cid, content);
        }
        fetch(notificationAddress(m_hosts, itemId, cid), nullptr);
        if (content.empty() && !failure.ok() && onLoss) {
            onLoss(web::describeFailure(failure));
        }
    }
    return text::utf8ToGbk(bounded(std::move(content)));
}

} // namespace fenwright::collect
