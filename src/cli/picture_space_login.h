#pragma once

#include "app/hosts.h"
#include "cli/cli_args.h"
#include "media/picture_folders.h"

#include <string>

namespace fenwright::cli {

// The seller's picture-space login as a command finds it: the folders and the session's cookie text.
struct PictureSpaceLogin {
    media::PictureFolders folders;
    std::string cookies; // in memory only, never printed
};

// Stores the cookies of the --cookies file (Netscape format) in the cookie jar and reads the picture space's
// folders with them. Throws UsageError (one line, exit 2) when the option or the file is missing or unreadable,
// when the picture space does not answer, or when it answers as logged out.
PictureSpaceLogin pictureSpaceLogin(const CliArgs& args, const app::Hosts& hosts);

// `folders --cookies FILE`: prints the picture-space folders, "id<TAB>name" a line.
int runFoldersCommand(const CliArgs& args);

} // namespace fenwright::cli
