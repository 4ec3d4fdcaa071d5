/*
 * Puts every stateless page family on one router, one call per family; the picture-space and
 * publish pages need a PictureSpace and are not registered here.
 */
#include "marketsim/pages.h"

#include "marketsim/router.h"

namespace marketsim {

void registerAllPages(Router& router) {
    registerVendorPages(router);
    registerLoginPages(router);
    registerItemPages(router);
    registerShopPages(router);
    registerAffiliatePages(router);
    registerDetailPages(router);
    registerRelayPages(router);
    registerGatewayPages(router);
    registerCategoryPages(router);
    registerImagePages(router);
    registerDescriptionPages(router);
}

} // namespace marketsim
