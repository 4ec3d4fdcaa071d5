#include "itemlist/page_source.h"

#include "web/fetch.h"

namespace fenwright::itemlist {

std::string WebPageSource::fetchPage(const std::string& address) {
    web::HttpRequest request;
    request.url = address;
    return web::fetchPage(request);
}

std::string WebPageSource::fetchPageCom(const std::string& address) {
    web::HttpRequestCom request;
    request.url = address;
    return web::fetchPageCom(request);
}

} // namespace fenwright::itemlist
