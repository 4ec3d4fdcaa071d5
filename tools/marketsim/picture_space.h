#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The seller's picture space and the publish service's image-protection check, as one shared state: the folders,
// the pictures uploaded so far, and the knobs that make the services misbehave. Safe from any connection thread.
namespace marketsim {

struct PictureFolder {
    std::string id;
    std::string name; // GBK
};

struct StoredPicture {
    std::string id;
    std::string folderId;
    std::string fileName; // "<id>.jpg", the last segment of its address
    std::string bytes;
    std::string compressMaxWidth; // the upload's fields as sent
    std::string watermark;
    std::string isPublic;
};

// The session cookie the login pages set; a request carrying it counts as logged in.
inline constexpr const char* kSessionCookieName = "cookie2";
inline constexpr const char* kSessionCookieValue = "simsession7";
// The provisional item id the publish page hands out.
inline constexpr const char* kPublishItemId = "5800012345";

class PictureSpace {
public:
    const std::vector<PictureFolder>& folders() const { return m_folders; }
    bool hasFolder(const std::string& id) const;

    // Stores an uploaded picture and gives it its id and file name.
    StoredPicture store(std::string folderId, std::string bytes, std::string maxWidth, std::string watermark,
                        std::string isPublic);
    // Removes the picture; false when there is none of that id.
    bool remove(const std::string& id);
    // The stored picture of that file name; empty id when there is none.
    StoredPicture pictureNamed(const std::string& fileName) const;
    std::vector<StoredPicture> pictures() const;
    std::vector<std::string> deletedIds() const;

    // Knob: the next `count` upload answers leave out the picture's address (it is stored all the same).
    void omitAddressOfNext(int count);
    // Whether this upload's answer leaves out the address (counts one down).
    bool takeOmitAddress();
    // Knob: every upload is refused with an error answer and nothing is stored.
    void setRefuseUploads(bool refuse);
    bool refusesUploads() const;
    // Knob: pictures uploaded with exactly these bytes are under image protection.
    void protectContent(std::string bytes);
    bool isProtected(const StoredPicture& picture) const;

private:
    const std::vector<PictureFolder> m_folders = {{"1001", "宝贝图片"}, {"1002", "描述图片"}, {"1003", "活动&促销"}};
    mutable std::mutex m_lock;
    std::map<std::string, StoredPicture> m_pictures; // by id
    std::vector<std::string> m_deleted;
    unsigned long long m_nextId = 72000001;
    int m_omitAddress = 0;
    bool m_refuse = false;
    std::set<std::string> m_protected;
};

} // namespace marketsim

namespace marketsim {

// Whether the request's Cookie header holds the session cookie the login pages set.
bool carriesSessionCookie(const std::vector<std::string>& headerLines);

} // namespace marketsim
