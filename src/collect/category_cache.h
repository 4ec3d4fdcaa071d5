#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace fenwright::collect {

// Category ids that may name a cache file: ASCII digits only, and not too many of them.
bool isCacheableCid(std::string_view cid);
// An answer that cannot be category data: shorter than 700 bytes, holding one of the error pages' texts, or not
// whole (isWholeCategoryDocument).
bool isUnusableCategoryText(std::string_view content);
// Whether a category document arrived whole: a JSON object or array that closes, with nothing but blanks after
// it, and not mostly blanks. A document cut short, a page in its place or a padding of blanks is not.
bool isWholeCategoryDocument(std::string_view content);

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
    // Replaces the file with a whole document (isWholeCategoryDocument); false, and nothing written, for another.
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
