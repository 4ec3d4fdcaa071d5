#pragma once

#include "marketsim/server.h"

#include <functional>
#include <string>
#include <vector>

// The marketplace's own pages: handlers registered per role and path prefix (see pages.h).
namespace marketsim {

class Catalogue;

// One request as a page handler sees it.
struct PageRequest {
    const RecordedRequest& request;
    const Catalogue& catalogue;
    std::string role;   // role key of the host ("item", "vendor", ...) or "shop"
    int shopIndex = -1; // the shop of a shopN host
    std::string path;   // without the query
    std::string query;  // without the '?'
    unsigned short port = 0;

    // The decoded value of a query parameter; empty when absent.
    std::string param(const std::string& name) const;
    // "http://hostName:PORT" (or https), for links that lead back into the simulator.
    std::string urlOf(const std::string& hostName, bool https = false) const;
};

using PageHandler = std::function<CannedResponse(const PageRequest&)>;

class Router {
public:
    // Handles requests to hosts of this role (kShopRole for every shop) whose path starts with pathPrefix.
    // An exact path is a prefix too; the longest matching prefix wins.
    void add(const std::string& role, const std::string& pathPrefix, PageHandler handler);
    // The answer of the best handler, or the plain 404 page.
    CannedResponse dispatch(const PageRequest& request) const;

private:
    struct Route {
        std::string role;
        std::string prefix;
        PageHandler handler;
    };
    std::vector<Route> m_routes;
};

// The answer for unknown hosts and paths.
CannedResponse notFoundPage();
// A small HTML answer with a GBK charset.
CannedResponse htmlPage(std::string body, int status = 200);

} // namespace marketsim
