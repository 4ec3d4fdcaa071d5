/*
 * Sorts a pipeline's stages into the fixed order of kStageOrder. A stage name missing from the
 * table, or one given twice, throws std::logic_error.
 */
#include "collect/stage_order.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace fenwright::collect {
namespace {

// Searches the 18 names in order. The index found is the stage's rank.
std::size_t placeOf(const std::string& name) {
    const auto at = std::find(kStageOrder.begin(), kStageOrder.end(), name);
    if (at == kStageOrder.end()) {
        throw std::logic_error("item stage not in the stage order: " + name);
    }
    return static_cast<std::size_t>(at - kStageOrder.begin());
}

} // namespace

std::vector<NamedStage> inStageOrder(std::vector<NamedStage> stages) {
    // Uses one flag per table place, because the sort alone would keep both copies of a duplicate.
    std::vector<bool> seen(kStageOrder.size(), false);
    for (const NamedStage& stage : stages) {
        const std::size_t place = placeOf(stage.name);
        if (seen[place]) {
            throw std::logic_error("item stage given twice: " + stage.name);
        }
        seen[place] = true;
    }
    // placeOf cannot throw here, because every name has already passed the check above.
    std::sort(stages.begin(), stages.end(),
              [](const NamedStage& a, const NamedStage& b) { return placeOf(a.name) < placeOf(b.name); });
    return stages;
}

} // namespace fenwright::collect
