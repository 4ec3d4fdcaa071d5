#include "marketsim/catalogue.h"
#include "marketsim/pages.h"
#include "marketsim/router.h"

namespace marketsim {
namespace {

// The brand-word list: one leading byte that readers skip, then GBK words, each ended by a comma.
CannedResponse brandWordList(const PageRequest& request) {
    std::string body = "#";
    for (const auto& word : request.catalogue.brandWords()) {
        body += word + ",";
    }
    CannedResponse response;
    response.headers = {{"Content-Type", "text/plain; charset=GBK"}};
    response.body = std::move(body);
    return response;
}

} // namespace

void registerVendorPages(Router& router) {
    router.add("vendor", "/move/pinpaici.php", brandWordList);
}

} // namespace marketsim
