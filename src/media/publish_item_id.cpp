/*
 * Keeps one provisional item id behind a mutex and hands out the program run's single shared
 * instance.
 */
#include "media/publish_item_id.h"

namespace fenwright::media {

std::string PublishItemId::get(const std::function<std::string()>& fetch) {
    std::lock_guard lock(m_lock);
    if (m_value.empty()) {
        m_value = fetch();
    }
    return m_value;
}

std::shared_ptr<PublishItemId> programRunPublishItemId() {
    static const auto itemId = std::make_shared<PublishItemId>();
    return itemId;
}

} // namespace fenwright::media
