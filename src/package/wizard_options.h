#pragma once

#include "model/picture_space_session.h"

#include <string>

namespace fenwright::package {

// The generation wizard's choices: written before a job starts, only read while it runs.
struct WizardOptions {
    bool removeBrandWordsOn = false;
    bool hiddenLinkOn = false;
    bool swapImagesOn = false;
    bool brandToOtherOn = false;
    bool priceRuleOn = false;
    std::string priceOperator = "加";
    double priceAmount = 0.0;
    std::string priceRounding;
    bool uploadOn = false;
    bool deleteProtectedOn = false;
    model::PictureSpaceSession pictureSpace; // empty unless uploadOn
    bool cancelled = false;
};

// The one entry of the rounding box: round to whole yuan.
inline constexpr const char* kRoundToYuan = "元以下四舍五入";

} // namespace fenwright::package
