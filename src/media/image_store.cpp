/*
 * Keeps one item's downloaded description images in a folder of its own under the package's image
 * folder, and turns each stored file's path into the address the description shows. Each store
 * call first runs claimFolder, which creates the folder on first use and fixes m_itemFolder for
 * the rest of the store's life. Every name written is recorded in m_written, so storedAddress can
 * answer for an image met again without writing it a second time. Both writeNewFile and writeFile
 * go through writeWithMode, which removes a file it could not finish.
 */
#include "media/image_store.h"

#include "media/folder_names.h"

#include <cstdio>
#include <system_error>

namespace fenwright::media {
namespace {

constexpr int kMaxFolderAttempts = 1000;

// Success needs both a complete fwrite and a zero fclose, because buffered bytes may only fail to
// reach the disk at the close.
bool writeWithMode(const std::filesystem::path& path, std::string_view bytes, const char* mode) {
    std::FILE* file = std::fopen(path.c_str(), mode);
    // Returning here, before the remove below, matters for "wbx": when the file already existed,
    // fopen fails and that file is left untouched.
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) == 0 && written) {
        return true;
    }
    std::error_code error;
    std::filesystem::remove(path, error);
    return false;
}

} // namespace

bool writeNewFile(const std::filesystem::path& path, std::string_view bytes) {
    // "x": fails when the file exists, so a file of another item is never replaced
    return writeWithMode(path, bytes, "wbx");
}

bool writeFile(const std::filesystem::path& path, std::string_view bytes) {
    // "wb" truncates an existing file, so storing the same name twice in the item's own folder
    // overwrites the first copy.
    return writeWithMode(path, bytes, "wb");
}

LocalImageStore::LocalImageStore(std::string imageFolder, std::string title,
                                 std::function<void(const std::string& name)> created)
    : m_imageFolder(std::move(imageFolder)), m_folderName(folderNameOf(title)), m_created(std::move(created)) {}

bool LocalImageStore::claimFolder() {
    if (!m_itemFolder.empty()) {
        return true;
    }
    // Candidates are the plain name, then "-2" up to "-1000"; for example, if "Shoes" is taken the
    // item gets "Shoes-2".
    for (int attempt = 1; attempt <= kMaxFolderAttempts; ++attempt) {
        const std::string candidate =
            m_imageFolder + "/" + m_folderName + (attempt == 1 ? std::string() : "-" + std::to_string(attempt));
        std::error_code error;
        // creating it is the claim: an existing folder belongs to another item
        if (std::filesystem::create_directory(nativePath(candidate), error)) {
            m_itemFolder = candidate;
            if (m_created) {
                // Skipping the image folder and its "/" leaves the folder's own name, for example
                // "img/Shoes-2" gives "Shoes-2".
                m_created(candidate.substr(m_imageFolder.size() + 1));
            }
            return true;
        }
        // A false result with no error means the name is already taken, so the loop tries the next
        // suffix; a real error, such as a missing parent or no permission, ends the claim at once.
        if (error) {
            return false;
        }
    }
    return false;
}

StoredImage LocalImageStore::store(const DownloadedImage& image, DescriptionPass pass) {
    if (!claimFolder()) {
        // The place names the unsuffixed folder, since no candidate was claimed.
        return {std::nullopt, "文件夹无法创建", m_imageFolder + "/" + m_folderName};
    }
    const std::string path = m_itemFolder + "/" + image.name;
    if (!writeFile(nativePath(path), image.bytes)) {
        return {std::nullopt, "文件无法写入", path};
    }
    // A name is recorded only after a successful write, so storedAddress never offers a file that
    // failed.
    m_written.insert(image.name);
    return {addressOf(path, pass), {}, {}};
}

std::optional<std::string> LocalImageStore::storedAddress(const std::string& name, DescriptionPass pass) const {
    if (!m_written.contains(name)) {
        return std::nullopt;
    }
    return addressOf(m_itemFolder + "/" + name, pass);
}

std::string LocalImageStore::addressOf(const std::string& path, DescriptionPass pass) const {
    // Only the mobile pass gets the bare path; PcImages and Backgrounds both go through
    // fileAddressOf.
    return pass == DescriptionPass::MobileImages ? path : fileAddressOf(path);
}

} // namespace fenwright::media
