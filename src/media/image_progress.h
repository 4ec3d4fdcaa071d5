#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fenwright::media {

// Who is working on which item, for the progress lines of the image stages.
struct ImageProgress {
    int workerIndex = 0;
    int itemNumber = 0;
    int total = 0;
    // Appends ⟨now⟩ + message + CR LF to the operation log.
    std::function<void(std::string_view)> logLine;
    // Told each file or folder a stage has just created in the package's image folder (its name there); may be
    // empty.
    std::function<void(const std::string& name)> created;

    void noteCreated(const std::string& name) const {
        if (created) {
            created(name);
        }
    }

    std::string worker() const { return std::to_string(workerIndex); }
    // "n/total"
    std::string itemOfTotal() const { return std::to_string(itemNumber) + "/" + std::to_string(total); }
};

} // namespace fenwright::media
