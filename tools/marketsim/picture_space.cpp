/*
 * Keeps the picture space's state behind one mutex. store hands out increasing ids and names each
 * picture "<id>.jpg", remove drops a picture and logs its id, and the lookups return copies taken
 * under the lock. The knobs are plain fields that the upload pages read back: a countdown of
 * answers without an address, a refuse flag, and a set of byte strings treated as protected. The
 * same file also checks a request's Cookie header for the session cookie.
 */
#include "marketsim/picture_space.h"

#include "marketsim/http_message.h"

#include <algorithm>
#include <optional>

namespace marketsim {

// Takes no lock because the folder list is const and fixed at construction, so concurrent reads
// need none.
bool PictureSpace::hasFolder(const std::string& id) const {
    for (const PictureFolder& folder : m_folders) {
        if (folder.id == id) {
            return true;
        }
    }
    return false;
}

StoredPicture PictureSpace::store(std::string folderId, std::string bytes, std::string maxWidth, std::string watermark,
                                  std::string isPublic) {
    std::lock_guard lock(m_lock);
    StoredPicture picture;
    // Ids count up from 72000001 and are never reused, even after remove, so the first upload is
    // named 72000001.jpg.
    picture.id = std::to_string(m_nextId++);
    picture.folderId = std::move(folderId);
    picture.fileName = picture.id + ".jpg";
    picture.bytes = std::move(bytes);
    picture.compressMaxWidth = std::move(maxWidth);
    picture.watermark = std::move(watermark);
    picture.isPublic = std::move(isPublic);
    m_pictures[picture.id] = picture;
    return picture;
}

bool PictureSpace::remove(const std::string& id) {
    std::lock_guard lock(m_lock);
    if (m_pictures.erase(id) == 0) {
        return false;
    }
    // Only ids that were actually stored are logged, and ids are never reused, so each id appears
    // at most once in deletedIds().
    m_deleted.push_back(id);
    return true;
}

StoredPicture PictureSpace::pictureNamed(const std::string& fileName) const {
    std::lock_guard lock(m_lock);
    // This is a linear scan by file name, and a default StoredPicture with an empty id signals
    // that nothing matched.
    for (const auto& [id, picture] : m_pictures) {
        if (picture.fileName == fileName) {
            return picture;
        }
    }
    return {};
}

std::vector<StoredPicture> PictureSpace::pictures() const {
    std::lock_guard lock(m_lock);
    std::vector<StoredPicture> all;
    for (const auto& [id, picture] : m_pictures) {
        all.push_back(picture);
    }
    return all;
}

std::vector<std::string> PictureSpace::deletedIds() const {
    std::lock_guard lock(m_lock);
    return m_deleted;
}

void PictureSpace::omitAddressOfNext(int count) {
    std::lock_guard lock(m_lock);
    m_omitAddress = count;
}

bool PictureSpace::takeOmitAddress() {
    std::lock_guard lock(m_lock);
    // After omitAddressOfNext(2), the next two calls return true and every later one returns false
    // until the knob is set again.
    if (m_omitAddress <= 0) {
        return false;
    }
    --m_omitAddress;
    return true;
}

void PictureSpace::setRefuseUploads(bool refuse) {
    std::lock_guard lock(m_lock);
    m_refuse = refuse;
}

bool PictureSpace::refusesUploads() const {
    std::lock_guard lock(m_lock);
    return m_refuse;
}

void PictureSpace::protectContent(std::string bytes) {
    std::lock_guard lock(m_lock);
    m_protected.insert(std::move(bytes));
}

bool PictureSpace::isProtected(const StoredPicture& picture) const {
    std::lock_guard lock(m_lock);
    return m_protected.count(picture.bytes) != 0;
}

} // namespace marketsim

namespace marketsim {

bool carriesSessionCookie(const std::vector<std::string>& headerLines) {
    const std::optional<std::string> cookies = headerValue(headerLines, "Cookie");
    if (!cookies) {
        return false;
    }
    // Pairs are split on ';' and trimmed of spaces, so "a=1; cookie2=simsession7" matches on its
    // second pair, while the name and value must match exactly.
    const std::string wanted = std::string(kSessionCookieName) + "=" + kSessionCookieValue;
    std::size_t start = 0;
    while (start <= cookies->size()) {
        const std::size_t end = std::min(cookies->find(';', start), cookies->size());
        std::string pair = cookies->substr(start, end - start);
        pair.erase(0, pair.find_first_not_of(' '));
        pair.erase(pair.find_last_not_of(' ') + 1);
        if (pair == wanted) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace marketsim
