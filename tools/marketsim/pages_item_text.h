#pragma once

#include <cstdint>
#include <string>

// Text helpers shared by the item, shop and affiliate pages.
namespace marketsim {

// GBK text as UTF-8, for pages served in UTF-8.
std::string gbkAsUtf8(const std::string& gbk);
// UTF-8 text (a decoded query value) as GBK; characters GBK lacks become '?'.
std::string utf8AsGbk(const std::string& utf8);
// "12.50" for 1250 cents.
std::string priceText(std::int64_t cents);
// The address of an item's page on the item host (or the mall host for a mall shop's item).
std::string itemPageUrl(const std::string& hostBase, std::uint64_t itemId);

} // namespace marketsim
