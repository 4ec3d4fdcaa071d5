#pragma once

#include <string>
#include <string_view>

namespace fenwright::itemlist {

// GBK text as UTF-8 percent escapes; letters, digits and , - . / stay as they are.
std::string urlEncodeUtf8(std::string_view gbkText);
// The affiliate query of a pasted search address: its own page size and page number removed and its
// search words encoded when they are not encoded yet.
std::string affiliateQuery(std::string_view pastedAddress);
// The search service address for one result page of the query.
std::string affiliatePageAddress(std::string_view affiliateHost, std::string_view query, int page);

} // namespace fenwright::itemlist
