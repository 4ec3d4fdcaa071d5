#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// `publishItemId`: the provisional item id of the publish service, fetched at the first protection query of the
// program run and kept until it ends. Both workers share one; the first to need it fetches it while the other
// waits, so it is fetched once.
namespace fenwright::media {

class PublishItemId {
public:
    // The kept id, or the one fetch gives when none is kept yet (an empty result is not kept, so a failed fetch is
    // tried again at the next query).
    std::string get(const std::function<std::string()>& fetch);

private:
    std::mutex m_lock;
    std::string m_value;
};

// The program run's one `publishItemId`.
std::shared_ptr<PublishItemId> programRunPublishItemId();

} // namespace fenwright::media
