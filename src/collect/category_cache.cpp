/*
 * Keeps category documents as <cid>.txt files in the options folder and judges whether text is
 * usable as one. Every entry point first requires a cid of 1 to 20 decimal digits, so the file
 * name holds only digits and a fixed suffix. Writes go through replaceFileAtomically and only for
 * text that forms one whole JSON value. readFresh also rejects files older than
 * kCategoryCacheLifetime. extractArchive stores downloaded zip bytes beside the cache, reads the
 * plain entry named <cid>.txt within the size bound, deletes the zip, and writes the entry through
 * write.
 */
#include "collect/category_cache.h"

#include "app/file_io.h"
#include "text/gbk_text.h"

#include <algorithm>
#include <minizip/unzip.h>
#include <sys/stat.h>

namespace fenwright::collect {
namespace {

constexpr std::size_t kMaxCidDigits = 20;
constexpr const char* kUnusableTexts[] = {"Insufficient isv permissions", "502 Bad Gateway", "登录的错误信息结束",
                                          "低版本浏览器升级提醒"};
constexpr unsigned kMadeByUnix = 3;

struct UnzipCloser {
    void operator()(unzFile file) const { unzClose(file); }
};

// A plain file entry (no link, no folder) by the mode bits an archive made on Unix records.
bool isPlainFile(const unz_file_info64& info) {
    // Archives not made on Unix carry no mode bits to judge, so their entries are accepted; a Unix
    // mode of 0 is accepted too.
    if ((info.version >> 8) != kMadeByUnix) {
        return true;
    }
    const auto mode = static_cast<mode_t>(info.external_fa >> 16);
    return mode == 0 || S_ISREG(mode);
}

// The current entry's bytes when it has the name and fits the bound; nullopt otherwise.
bool readEntry(unzFile archive, const std::string& wantedName, std::string& out) {
    unz_file_info64 info{};
    char name[512] = {};
    // The recorded size is checked before the entry is opened, and a name that overflows the
    // buffer is rejected rather than compared truncated.
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof name || wantedName != name || !isPlainFile(info) ||
        info.uncompressed_size > kMaxCategoryTextBytes || unzOpenCurrentFile(archive) != UNZ_OK) {
        return false;
    }
    std::string bytes;
    char buffer[65536];
    int read = 0;
    // the recorded size may lie: the bound holds for what is actually inflated
    while ((read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(read));
        if (bytes.size() > kMaxCategoryTextBytes) {
            unzCloseCurrentFile(archive);
            return false;
        }
    }
    // read is 0 only at the entry's end; a negative read or a failed close leaves `out` untouched.
    const bool intact = unzCloseCurrentFile(archive) == UNZ_OK && read == 0;
    if (intact) {
        out = std::move(bytes);
    }
    return intact;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the JSON value that starts the text closes, and only blanks follow it. Brackets are matched by kind and
// strings skipped with their escapes; the values between them are not judged.
bool closesOnce(std::string_view text) {
    std::string open; // the brackets not yet closed
    bool inString = false;
    std::size_t at = 0;
    // The scan stops at the bracket that empties `open`, leaving `at` on it; brackets that never
    // all close run `at` to the end.
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (c == '\\') {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // string.
                ++at;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            open += c;
        } else if (c == '}' || c == ']') {
            if (open.empty() || open.back() != (c == '}' ? '{' : '[')) {
                return false;
            }
            open.pop_back();
            if (open.empty()) {
                break;
            }
        }
    }
    if (at == text.size()) {
        return false; // never closed
    }
    const std::string_view rest = text.substr(at + 1);
    return std::all_of(rest.begin(), rest.end(), isBlank);
}

} // namespace

bool isWholeCategoryDocument(std::string_view content) {
    const std::size_t start = content.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || (content[start] != '{' && content[start] != '[')) {
        return false;
    }
    const auto blanks = static_cast<std::size_t>(std::count_if(content.begin(), content.end(), isBlank));
    // Text that is more than half blanks is refused even when it closes: 10 bytes with 5 blanks
    // pass, with 6 fail.
    return blanks * 2 <= content.size() && closesOnce(content.substr(start));
}

bool isCacheableCid(std::string_view cid) {
    return !cid.empty() && cid.size() <= kMaxCidDigits && cid.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isUnusableCategoryText(std::string_view content) {
    if (content.size() < kMinCategoryTextBytes || !isWholeCategoryDocument(content)) {
        return true;
    }
    for (const char* text : kUnusableTexts) {
        if (text::containsText(content, text)) {
            return true;
        }
    }
    return false;
}

CategoryCache::CategoryCache(std::filesystem::path optionsFolder) : m_folder(std::move(optionsFolder)) {}

std::filesystem::path CategoryCache::cacheFile(const std::string& cid) const {
    return m_folder / (cid + ".txt");
}

std::string CategoryCache::read(const std::string& cid) const {
    if (!isCacheableCid(cid)) {
        return {};
    }
    app::FileContent content = app::readFileBytes(cacheFile(cid));
    return content.state == app::FileReadState::read ? std::move(content.bytes) : std::string();
}

std::string CategoryCache::readFresh(const std::string& cid) const {
    if (!isCacheableCid(cid)) {
        return {};
    }
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(cacheFile(cid), error);
    // A file whose write time plus the lifetime lies before now reads as empty, as does one whose
    // time cannot be read.
    if (error || modified + kCategoryCacheLifetime < std::filesystem::file_time_type::clock::now()) {
        return {};
    }
    return read(cid);
}

bool CategoryCache::write(const std::string& cid, std::string_view content) const {
    // write succeeds when replaceFileAtomically returns false, the same test extractArchive uses
    // to give up on a true return.
    return isCacheableCid(cid) && isWholeCategoryDocument(content) &&
           !app::replaceFileAtomically(cacheFile(cid), content);
}

void CategoryCache::remove(const std::string& cid) const {
    if (isCacheableCid(cid)) {
        std::error_code error;
        std::filesystem::remove(cacheFile(cid), error);
    }
}

bool CategoryCache::extractArchive(const std::string& cid, std::string_view zipBytes) const {
    if (!isCacheableCid(cid)) {
        return false;
    }
    const std::filesystem::path zipFile = m_folder / (cid + ".zip");
    // The bytes go to a file because unzOpen64 opens the archive by path.
    if (app::replaceFileAtomically(zipFile, zipBytes)) {
        return false;
    }
    std::string document;
    bool found = false;
    if (std::unique_ptr<void, UnzipCloser> archive{unzOpen64(zipFile.c_str())}) {
        const std::string wanted = cid + ".txt";
        // Entries are tried in order until one reads; a matching name that fails to read moves on
        // to later entries.
        for (int step = unzGoToFirstFile(archive.get()); step == UNZ_OK && !found;
             step = unzGoToNextFile(archive.get())) {
            found = readEntry(archive.get(), wanted, document);
        }
    }
    std::error_code error;
    std::filesystem::remove(zipFile, error);
    // The zip is already removed either way; the extracted text must still pass write's
    // whole-document check.
    return found && write(cid, document);
}

} // namespace fenwright::collect
