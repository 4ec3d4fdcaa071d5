/*
 * Builds the addresses of the category data sources, each of them empty when its host is empty. It
 * also builds the archive service's day-keyed name token and today's UTC date, and decodes the
 * category data service's gzip GBK answer into UTF-8 text.
 */
#include "collect/category_sources.h"

#include "collect/category_cache.h"
#include "text/encoding.h"
#include "web/digest.h"
#include "web/gzip.h"

#include <cstdio>
#include <ctime>

namespace fenwright::collect {
namespace {

std::string onHost(const std::string& host, const std::string& path) {
    return host.empty() ? std::string() : host + path;
}

} // namespace

std::string apiToolsAddress(const app::Hosts& hosts, const std::string& cid) {
    return onHost(hosts.apiTools, "/apitools/ajax_props.do?act=props&cid=" + cid);
}

std::string archiveAddress(const app::Hosts& hosts, const std::string& cid, const std::string& day) {
    return onHost(hosts.vendor, "/qmtx_api/down.php?un=" + archiveToken(cid + ".txt.zip", day));
}

std::string categoryServiceAddress(const app::Hosts& hosts, const std::string& cid) {
    return onHost(hosts.categoryData, "/cat2.aspx?cid=" + cid);
}

std::string notificationAddress(const app::Hosts& hosts, const std::string& itemId, const std::string& cid) {
    return onHost(hosts.vendor, "/qmtx_api/mem.php?id=" + itemId + "&cid=99" + cid);
}

std::string archiveToken(std::string_view name, const std::string& day) {
    const std::string key = web::md5Text("fenwright-archive-" + day);
    std::string mixed(name);
    // Key characters are reused cyclically. Example: "123.txt.zip" has 11 bytes, so it is mixed
    // with the key's first 11 characters and gives 22 hex characters.
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        mixed[i] =
            static_cast<char>(static_cast<unsigned char>(mixed[i]) ^ static_cast<unsigned char>(key[i % key.size()]));
    }
    return web::bytesToHex(mixed);
}

std::string utcDayText() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // gmtime_r gives UTC, so the day changes at UTC midnight and not at local midnight.
    gmtime_r(&now, &parts);
    char text[40];
    // tm_year counts from 1900 and tm_mon from 0, which is why both are adjusted.
    std::snprintf(text, sizeof text, "%04d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

std::string categoryServiceText(std::string_view gzipBytes) {
    // a stream cut short or past the bound, or a document that is not whole, is no answer: nothing is cached
    web::GunzipResult text = web::gunzip(gzipBytes, kMaxCategoryTextBytes);
    if (!text.whole) {
        return {};
    }
    // The wholeness check runs on the converted UTF-8 text, the same form that
    // CategoryCache::write checks.
    std::string utf8 = text::gbkToUtf8(text.bytes);
    return isWholeCategoryDocument(utf8) ? utf8 : std::string();
}

} // namespace fenwright::collect
