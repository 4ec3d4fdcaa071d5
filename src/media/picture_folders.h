#pragma once

#include <string>
#include <string_view>
#include <vector>

// The seller's picture-space folders, as the wizard's folder box and `fenwright-cli folders` show them.
namespace fenwright::media {

struct PictureFolders {
    bool reached = false;           // the folder page answered
    std::string failure;            // why it did not (GBK, names the cause and the host); empty when it did
    std::vector<std::string> names; // GBK, shown as plain text only
    std::vector<std::string> ids;   // `folderIds`: the id at the position of each name
};

// The folder names and ids of the folder page's text; a name without an id (or the reverse) is left out, so
// both lists always have the same length.
PictureFolders foldersOfPage(std::string_view pageText);

// `refreshFolders`: the folder page of pictureSpaceHost over https, sent with the cookie jar's cookies (the login
// made in the browser); an empty list when the seller is not logged in.
PictureFolders refreshFolders(std::string_view pictureSpaceHost);

} // namespace fenwright::media
