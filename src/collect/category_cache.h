#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace fenwright::collect {

// Category ids that may name a cache file: ASCII digits only, and not too many of them.
bool isCacheableCid(std::string_view cid);
// An answer that cannot be category data: shorter than 700 bytes or holding one of the error pages' texts.
bool isUnusableCategoryText(std::string_view content);

inline constexpr std::size_t kMinCategoryTextBytes = 700;
inline constexpr auto kCategoryCacheLifetime = std::chrono::hours(24 * 30);
// The most of a category document that is kept; a longer one is cut there (its later properties are not found).
inline constexpr std::size_t kMaxCategoryTextBytes = 8u << 20;

// The cache files "<cid>.txt" of the options folder and the temporary "<cid>.zip" of an archive. Every call is
// made under the job's lock; a cid that is not cacheable touches no file. Nothing is written outside the folder.
class CategoryCache {
public:
    explicit CategoryCache(std::filesystem::path optionsFolder);

    // The file's content when it was modified less than 30 days ago; else empty.
    std::string readFresh(const std::string& cid) const;
    // The file's content, however old; empty when missing.
    std::string read(const std::string& cid) const;
    bool write(const std::string& cid, std::string_view content) const;
    void remove(const std::string& cid) const;
    // Stores the archive as "<cid>.zip", extracts its entry "<cid>.txt" (a plain file of at most
    // kMaxCategoryTextBytes; every other entry is ignored) into the cache file, and deletes the ".zip".
    bool extractArchive(const std::string& cid, std::string_view zipBytes) const;

    std::filesystem::path cacheFile(const std::string& cid) const;

private:
    std::filesystem::path m_folder;
};

} // namespace fenwright::collect
