#pragma once

#include "app/hosts.h"

#include <string>
#include <string_view>

// Where an item's category property data comes from, in the order it is tried. An empty host skips its source.
namespace fenwright::collect {

// The open platform's API tools page: the data as UTF-8 JSON.
std::string apiToolsAddress(const app::Hosts& hosts, const std::string& cid);
// The vendor's archive service: a ZIP holding "<cid>.txt"; `day` is the UTC date as "YYYYMMDD".
std::string archiveAddress(const app::Hosts& hosts, const std::string& cid, const std::string& day);
// The category data service: the data as gzip-compressed GBK text.
std::string categoryServiceAddress(const app::Hosts& hosts, const std::string& cid);
// The vendor's notice that the category data service had to be asked.
std::string notificationAddress(const app::Hosts& hosts, const std::string& itemId, const std::string& cid);

// The archive service's token for a file name (its scheme is described beside the simulator's service):
// upper-case hex of the name XOR the 32 hex characters of MD5("fenwright-archive-" + day).
std::string archiveToken(std::string_view name, const std::string& day);
// Today's UTC date as "YYYYMMDD".
std::string utcDayText();

// The category data service's answer as UTF-8 text: gunzipped, then converted from GBK; empty when the stream
// does not end properly (cut short, or longer than kMaxCategoryTextBytes) or the document is not whole.
std::string categoryServiceText(std::string_view gzipBytes);

} // namespace fenwright::collect
