/*
 * Answers the category requests of four hosts. A cid is accepted only as 1 to 18 digits, and
 * modelOf looks it up first among the showcase models and then in the catalogue. The API tools
 * page checks the special category constants before it builds a normal document. The archive
 * service turns the un token into an archive name with a day key, then zips a readme plus the
 * document where one applies.
 */
#include "marketsim/catalogue.h"
#include "marketsim/category_archive_token.h"
#include "marketsim/category_document.h"
#include "marketsim/http_message.h"
#include "marketsim/pages.h"
#include "marketsim/pages_detail_text.h"
#include "marketsim/pages_item_text.h"
#include "marketsim/router.h"
#include "marketsim/showcase.h"
#include "marketsim/zip_writer.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

// The category property data: the open platform's API tools page (with its error answers as knobs, chosen by
// category id), the vendor's archive service and its notification, and the category data service.
namespace marketsim {
namespace {

std::optional<std::uint64_t> cidOf(const PageRequest& request) {
    const std::string cid = request.param("cid");
    // At most 18 digits always fit in 64 bits, so stoull cannot throw. A missing cid or any other
    // text gives nullopt.
    if (cid.empty() || cid.size() > 18 || cid.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoull(cid);
}

// A showcase model wins over a catalogue category with the same id.
std::optional<CategoryDocumentModel> modelOf(const Catalogue& catalogue, std::uint64_t cid) {
    for (const CategoryDocumentModel& model : showcaseCategories()) {
        if (model.cid == cid) {
            return model;
        }
    }
    if (const Category* category = catalogue.category(cid)) {
        return documentModelOf(*category);
    }
    return std::nullopt;
}

CannedResponse jsonAnswer(std::string utf8, int status = 200) {
    CannedResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "application/json;charset=UTF-8"}};
    response.body = std::move(utf8);
    return response;
}

// A category document cut to one property and padded with blanks to exactly `size` bytes.
std::string documentOfSize(std::uint64_t cid, std::size_t size) {
    DocumentProperty material;
    material.pid = 20021;
    material.name = "材质";
    material.values = {{105255, "棉"}};
    std::string document = categoryDocumentJson({cid, {material}, 0});
    // resize pads with blanks when the document is shorter and cuts it when longer, so the body is
    // exactly size bytes either way.
    document.resize(size, ' ');
    return document;
}

std::string padded(std::string page) {
    // Adds 807 bytes: "<!--", 800 dashes and "-->".
    return page + "<!--" + std::string(800, '-') + "-->";
}

CannedResponse apiToolsProps(const PageRequest& request) {
    const std::optional<std::uint64_t> cid = cidOf(request);
    switch (cid.value_or(0)) {
    case kNoPermissionCategory:
    case kHostileArchiveCategory:
        return jsonAnswer("{\"error_response\":{\"code\":11,\"msg\":\"Insufficient isv permissions\","
                          "\"sub_code\":\"isv.permission-api-package-limit\"}}");
    case kBadGatewayCategory:
        return htmlPage(padded("<html><head><title>502 Bad Gateway</title></head><body><center><h1>502 Bad Gateway"
                               "</h1></center></body></html>"),
                        502);
    case kLoginPageCategory:
        return htmlPage(padded("<html><head><meta charset=\"gbk\"><title>登录</title></head><body>"
                               "<div class=\"login-error\"><!-- 登录的错误信息开始 --><!-- 登录的错误信息结束 --></div>"
                               "<form action=\"/member/login.jhtml\"></form></body></html>"));
    case kOldBrowserCategory:
        return htmlPage(padded("<html><head><meta charset=\"gbk\"><title>低版本浏览器升级提醒</title></head>"
                               "<body>您的浏览器版本过低</body></html>"));
    case kShort699Category:
        return jsonAnswer(documentOfSize(*cid, 699));
    case kShort700Category:
        return jsonAnswer(documentOfSize(*cid, 700));
    default:
        break;
    }
    // Any cid not handled above and not found, including a missing one, gets the code 15 error
    // answer.
    const std::optional<CategoryDocumentModel> model = cid ? modelOf(request.catalogue, *cid) : std::nullopt;
    if (!model) {
        return jsonAnswer("{\"error_response\":{\"code\":15,\"msg\":\"Remote service error\",\"sub_msg\":\"cid\"}}");
    }
    return jsonAnswer(categoryDocumentJson(*model));
}

std::string utcDay(int offsetDays) {
    // gmtime_r gives the date in UTC, not local time. With offsetDays -1 the result is yesterday's
    // date as YYYYMMDD.
    const std::time_t now = std::time(nullptr) + static_cast<std::time_t>(offsetDays) * 86400;
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

// The archive name of a token made with yesterday's, today's or tomorrow's key; empty when none fits.
std::string archiveNameOf(const std::string& token) {
    // Today's key is tried first, then yesterday's, then tomorrow's. The first name made of one or
    // more digits followed by exactly ".txt.zip" wins. A name of digits only, or one without
    // leading digits, counts as a wrong key.
    for (const int offset : {0, -1, 1}) {
        const std::string name = archiveNameOfToken(token, utcDay(offset));
        const std::size_t digits = name.find_first_not_of("0123456789");
        if (digits != 0 && digits != std::string::npos && name.substr(digits) == ".txt.zip") {
            return name;
        }
    }
    return {};
}

bool archiveHolds(std::uint64_t cid) {
    // Only these categories and ids below 7000000 get their document; any other cid gets a zip
    // holding the readme alone.
    return cid == kDressCategory || cid == kCarCategory || cid == kFoodCategory || cid == kBadGatewayCategory ||
           cid < 7000000;
}

CannedResponse archiveDownload(const PageRequest& request) {
    const std::string name = archiveNameOf(request.param("un"));
    if (name.empty()) {
        return notFoundPage();
    }
    // These are the digits before the first dot, which archiveNameOf has already checked.
    const std::string cidText = name.substr(0, name.find('.'));
    const std::uint64_t cid = std::stoull(cidText);
    const std::string entry = cidText + ".txt";
    // The readme comes first in every archive, so even a category without a document yields a
    // non-empty zip.
    std::vector<ZipEntry> entries = {{"readme.txt", "category archive\r\n", false}};
    const std::optional<CategoryDocumentModel> model = modelOf(request.catalogue, cid);
    // For this category the zip also carries the document under a parent-directory path, an
    // absolute path and a subdirectory. It also holds an entry of the plain name flagged true
    // whose content is a path, and a same-named entry of 40u << 20 = 41943040 blanks.
    if (cid == kHostileArchiveCategory && model) {
        const std::string document = categoryDocumentJson(*model);
        entries.push_back({"../" + entry, document, false});
        entries.push_back({"/tmp/" + entry, document, false});
        entries.push_back({"sub/" + entry, document, false});
        entries.push_back({entry, "../../../../etc/hostname", true});
        entries.push_back({entry, std::string(40u << 20, ' '), false});
    } else if (model && archiveHolds(cid)) {
        entries.push_back({entry, categoryDocumentJson(*model), false});
    }
    CannedResponse response;
    response.headers = {{"Content-Type", "application/zip"}};
    response.body = zipArchive(entries);
    return response;
}

// Answers "ok" to any request and ignores its parameters.
CannedResponse vendorNotification(const PageRequest&) {
    CannedResponse response;
    response.headers = {{"Content-Type", "text/plain"}};
    response.body = "ok";
    return response;
}

// The whole document as GBK text, gzip-compressed in the body itself (no Content-Encoding).
CannedResponse categoryDataService(const PageRequest& request) {
    const std::optional<std::uint64_t> cid = cidOf(request);
    // An unknown or invalid cid leaves the body empty and sets no status here.
    const std::optional<CategoryDocumentModel> model = cid ? modelOf(request.catalogue, *cid) : std::nullopt;
    CannedResponse response;
    response.headers = {{"Content-Type", "application/octet-stream"}};
    if (model) {
        response.body = gzipBytes(utf8AsGbk(categoryDocumentJson(*model)));
    }
    return response;
}

} // namespace

// The paths are matched per host role, so the two vendor paths share one host.
void registerCategoryPages(Router& router) {
    router.add("apiTools", "/apitools/ajax_props.do", apiToolsProps);
    router.add("vendor", "/qmtx_api/down.php", archiveDownload);
    router.add("vendor", "/qmtx_api/mem.php", vendorNotification);
    router.add("categoryData", "/cat2.aspx", categoryDataService);
}

} // namespace marketsim
