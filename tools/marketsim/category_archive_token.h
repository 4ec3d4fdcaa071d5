#pragma once

#include <string>

// The vendor's archive service names the archive it hands out by a token instead of its file name.
//
// Token scheme (ours; the client in src/collect/category_sources.cpp makes the same token):
//   name  = cid + ".txt.zip"                       (the archive's file name)
//   day   = the UTC date as "YYYYMMDD"
//   key   = the 32 lower-case hex characters of MD5("fenwright-archive-" + day), taken as bytes
//   token = upper-case hex of (name[i] XOR key[i mod 32]) for every byte i of the name
// The service accepts the keys of yesterday, today and tomorrow, so a client whose clock or time zone is a day off
// still gets its archive. It is a name scrambler, not a secret: it keeps the archives from being listed by name.
namespace marketsim {

// The archive name a token stands for with the key of `day` ("YYYYMMDD"); empty when the token is not hex.
std::string archiveNameOfToken(const std::string& token, const std::string& day);
// The token of an archive name for `day`.
std::string archiveTokenOf(const std::string& name, const std::string& day);

} // namespace marketsim
