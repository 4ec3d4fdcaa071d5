#include "marketsim/pages.h"

#include "marketsim/router.h"

namespace marketsim {

void registerAllPages(Router& router) {
    registerVendorPages(router);
    registerLoginPages(router);
}

} // namespace marketsim
