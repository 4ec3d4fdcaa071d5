/*
 * Checks the one fixed order of an item's stages: pipelineStages gives every stage in it, and
 * inStageOrder sorts any subset into it, throwing std::logic_error for a name outside the order or
 * given twice. Stages are compared by name alone, so the stages built here have bodies that do
 * nothing.
 */
#include "collect/media_stages.h"
#include "collect/stage_order.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace fenwright::collect {
namespace {

// Reduces stages to their names so a whole order compares as one vector and gtest prints both
// sides on a mismatch.
std::vector<std::string> namesOf(const std::vector<NamedStage>& stages) {
    std::vector<std::string> names;
    for (const NamedStage& stage : stages) {
        names.push_back(stage.name);
    }
    return names;
}

// The body is a no-op because inStageOrder only sorts and checks names, never runs a stage.
NamedStage named(const char* name) {
    return {name, [](ItemWork&, const StageContext&) {}};
}

// The order an item's stages run in, named once: the pictures are stored before their entries are rewritten to
// standard values, and the hidden link joins the description before brand words leave the title.
TEST(StageOrder, ThePipelineRunsEveryStageInTheNamedOrder) {
    EXPECT_EQ(
        namesOf(pipelineStages({})),
        (std::vector<std::string>{"page", "dynamic", "skus", "basics", "mobile", "price", "properties", "categoryData",
                                  "saleValues", "propertyIds", "assembly", "description", "descriptionImages",
                                  "mainImages", "propertyImages", "standardValues", "hiddenLink", "titleWords"}));
}

TEST(StageOrder, ASubsetKeepsTheOrderAndAnUnknownOrRepeatedNameIsRefused) {
    // Passed as titleWords, page, mainImages, the stages come back in pipeline order, where page
    // is first and titleWords last, not in the order given.
    EXPECT_EQ(namesOf(inStageOrder({named("titleWords"), named("page"), named("mainImages")})),
              (std::vector<std::string>{"page", "mainImages", "titleWords"}));
    const struct {
        const char* name;
        std::vector<const char*> stages;
        const char* message;
    } refused[] = {
        {"unknown", {"page", "pictures"}, "item stage not in the stage order: pictures"},
        {"repeated", {"price", "page", "price"}, "item stage given twice: price"},
    };
    for (const auto& c : refused) {
        std::vector<NamedStage> stages;
        for (const char* stage : c.stages) {
            stages.push_back(named(stage));
        }
        // A call that returns instead of throwing is recorded by ADD_FAILURE, and the loop goes on
        // to the next case; the message must match exactly, naming the offending stage.
        try {
            inStageOrder(std::move(stages));
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::logic_error& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.name;
        }
    }
}

} // namespace
} // namespace fenwright::collect
