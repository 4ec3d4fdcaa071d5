#include "collect/category_data.h"

#include "collect/category_sources.h"
#include "web/encoding.h"
#include "web/fetch.h"

#include <utility>

namespace fenwright::collect {
namespace {

// The document cut to the bound at a character boundary (a UTF-8 continuation byte never starts the cut-off rest).
std::string bounded(std::string utf8) {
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

std::string fetchCategorySource(const std::string& address) {
    web::HttpRequestEx request;
    request.url = address;
    return web::fetchPageEx(request);
}

CategoryDataSource::CategoryDataSource(app::Hosts hosts, std::filesystem::path optionsFolder, CategoryFetch fetch)
    : m_hosts(std::move(hosts)), m_cache(std::move(optionsFolder)), m_fetch(std::move(fetch)) {}

std::string CategoryDataSource::fetch(const std::string& address) const {
    return address.empty() ? std::string() : m_fetch(address);
}

std::string CategoryDataSource::obtain(const std::string& cid, const std::string& itemId, bool newestData,
                                       std::mutex& jobLock) const {
    if (!isCacheableCid(cid)) {
        return {};
    }
    std::string content;
    {
        std::lock_guard lock(jobLock);
        content = m_cache.readFresh(cid);
        if (content.size() < kMinCategoryTextBytes || newestData) {
            content = fetch(apiToolsAddress(m_hosts, cid));
            if (!content.empty()) {
                m_cache.write(cid, content);
            }
        }
        if (isUnusableCategoryText(content)) {
            m_cache.remove(cid);
            const std::string archive = fetch(archiveAddress(m_hosts, cid, utcDayText()));
            if (!archive.empty()) {
                m_cache.extractArchive(cid, archive);
            }
            content = m_cache.read(cid);
        }
    }
    if (content.empty()) {
        content = categoryServiceText(fetch(categoryServiceAddress(m_hosts, cid)));
        if (!content.empty()) {
            std::lock_guard lock(jobLock);
            m_cache.write(cid, content);
        }
        fetch(notificationAddress(m_hosts, itemId, cid));
    }
    return web::utf8ToGbk(bounded(std::move(content)));
}

} // namespace fenwright::collect
