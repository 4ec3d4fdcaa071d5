#pragma once

#include "media/image_download.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace fenwright::media {

// Which description pass an image belongs to: the PC description's images, the mobile description's images, or
// the PC description's background images.
enum class DescriptionPass { PcImages, MobileImages, Backgrounds };

// What became of an image handed to a store: the address that replaces its remote address, or why it could not be
// kept (the description then keeps the remote address).
struct StoredImage {
    std::optional<std::string> address;
    std::string cause; // GBK, for the log: "文件夹无法创建", "文件无法写入"
    std::string place; // the folder or file concerned (GBK)
};

// The step that keeps a downloaded description image and says what address the description shows for it. Local
// files today; an upload to the seller's picture space can take its place.
class DescriptionImageStore {
public:
    virtual ~DescriptionImageStore() = default;
    virtual StoredImage store(const DownloadedImage& image, DescriptionPass pass) = 0;
    // The address of an image this store already kept under `name`, in the form `pass` shows it; nullopt when it
    // kept none of that name. An address met again in a later pass is not fetched nor written a second time.
    virtual std::optional<std::string> storedAddress(const std::string& name, DescriptionPass pass) const = 0;
};

// Keeps the images of one item in its own folder of the package's image folder, created at the first image. The
// folder is named after the title; when another item already holds that name, "-2", "-3", ... is added, so two
// items never write into one folder. The PC description gets "file:" addresses, the mobile one plain paths.
class LocalImageStore : public DescriptionImageStore {
public:
    // `imageFolder` is the package's image folder (GBK, "/" separators).
    // `created` is told the item's folder once this store has made it (its name in the image folder).
    LocalImageStore(std::string imageFolder, std::string title,
                    std::function<void(const std::string& name)> created = {});
    StoredImage store(const DownloadedImage& image, DescriptionPass pass) override;
    std::optional<std::string> storedAddress(const std::string& name, DescriptionPass pass) const override;

    // The item's folder (GBK path), empty until the first image was stored.
    const std::string& itemFolder() const { return m_itemFolder; }

private:
    bool claimFolder();
    std::string addressOf(const std::string& path, DescriptionPass pass) const;

    std::string m_imageFolder;
    std::string m_folderName;
    std::string m_itemFolder;
    std::function<void(const std::string& name)> m_created;
    std::set<std::string> m_written; // names of the files written into m_itemFolder
};

// Writes bytes to a new file; false when the file exists already or cannot be written (a file it began is removed,
// so a full disk leaves no part of a picture).
bool writeNewFile(const std::filesystem::path& path, std::string_view bytes);
// Writes bytes to a file, replacing it; false when it cannot be written.
bool writeFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace fenwright::media
