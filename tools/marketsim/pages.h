#pragma once

// The marketplace's pages. Each file pages_<role>.cpp registers its handlers with one function declared here;
// registerAllPages calls them all. Add a new page family by adding a file and a line to pages.cpp.
namespace marketsim {

class Router;
class PictureSpace;

void registerAllPages(Router& router);

void registerVendorPages(Router& router);
void registerLoginPages(Router& router);
void registerItemPages(Router& router);
void registerShopPages(Router& router);
void registerAffiliatePages(Router& router);
void registerDetailPages(Router& router);
void registerRelayPages(Router& router);
void registerGatewayPages(Router& router);
void registerCategoryPages(Router& router);
void registerImagePages(Router& router);
void registerDescriptionPages(Router& router);
// The pages that keep state: the picture space and the publish service share the uploaded pictures.
void registerPictureSpacePages(Router& router, PictureSpace& space);
void registerPublishPages(Router& router, const PictureSpace& space);

} // namespace marketsim
