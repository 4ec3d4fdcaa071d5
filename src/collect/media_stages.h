#pragma once

#include "collect/item_stages.h"
#include "collect/property_stages.h"
#include "media/picture_space_client.h"

#include <memory>
#include <vector>

namespace fenwright::collect {

// The stages of descriptions and images, in pipeline order: "description" (selling point, PC and mobile
// descriptions), "descriptionImages" (when "下载描述图片" is set), "mainImages", "propertyImages". The sales-property
// standard-value step rewrites the picture entries after them (media::rewritePropertyKey). With the wizard's upload
// option, the description images go to the picture space through `pictureSpace` (null: never), which also checks
// main and property pictures for protection when asked.
std::vector<NamedStage> mediaStages(std::shared_ptr<media::PictureSpaceClient> pictureSpace = nullptr);
// The stage that appends the hidden source link to the description ("hiddenLink"); after every image stage and
// the standard values.
NamedStage hiddenLinkStage();

// Every stage of an item, in the stage order (stage_order.h): the image stages run before "standardValues", which
// rewrites the picture entries of the seller values it converts, and the hidden link before "titleWords".
std::vector<NamedStage> pipelineStages(PropertyResources resources,
                                       std::shared_ptr<media::PictureSpaceClient> pictureSpace = nullptr);

} // namespace fenwright::collect
