/*
 * Reads the seller's picture-space folders from the folder page. foldersOfPage pairs names with
 * ids by their position in the text, and refreshFolders fetches the page, then either parses it
 * and sets `reached` or records the transport's failure line.
 */
#include "media/picture_folders.h"

#include "media/picture_space_address.h"
#include "text/markers.h"
#include "web/fetch.h"
#include "web/fetch_result.h"

#include <algorithm>

namespace fenwright::media {

PictureFolders foldersOfPage(std::string_view pageText) {
    PictureFolders folders;
    text::textBetweenAll(pageText, "name\":\"", "\",\"id", folders.names);
    text::textBetweenAll(pageText, "id\":\"", "\",\"type", folders.ids);
    // Cutting both lists to the shorter one pairs the i-th name with the i-th id; for example,
    // three names and two ids keep two of each.
    const std::size_t paired = std::min(folders.names.size(), folders.ids.size());
    folders.names.resize(paired);
    folders.ids.resize(paired);
    return folders;
}

PictureFolders refreshFolders(std::string_view pictureSpaceHost) {
    if (pictureSpaceHost.empty()) {
        // With no host the result has `reached` false and an empty `failure`.
        return {};
    }
    web::HttpRequest request;
    request.url = withScheme(pictureSpaceHost, "https") + std::string(kFolderPagePath);
    const web::FetchResult page = web::fetchPageResult(request);
    if (!page.ok()) {
        // On a failed fetch, names and ids stay empty and `failure` holds the transport's line.
        PictureFolders unreached;
        unreached.failure = web::describeFailure(page);
        return unreached;
    }
    PictureFolders folders = foldersOfPage(page.body);
    folders.reached = true;
    return folders;
}

} // namespace fenwright::media
