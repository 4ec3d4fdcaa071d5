/*
 * Builds the picture-space login from a --cookies file. It loads the file, reads the folder list
 * from the configured picture-space address, then takes the cookies for that address. Each failure
 * becomes a one-line UsageError. The folders command prints the folder list this returns.
 */
#include "cli/picture_space_login.h"

#include "cli/cli_output.h"
#include "cli/cli_setup.h"
#include "media/picture_space_address.h"
#include "media/picture_space_cookies.h"
#include "text/edge_text.h"
#include "web/cookie_file.h"
#include "web/net_config.h"

namespace fenwright::cli {

PictureSpaceLogin pictureSpaceLogin(const CliArgs& args, const app::Hosts& hosts) {
    const std::optional<std::string> file = args.option("cookies");
    if (!file || file->empty()) {
        throw UsageError{"the picture space needs --cookies FILE (a Netscape cookie file with the seller's login)"};
    }
    // The file name, quoted once and converted from the terminal's encoding, for the messages
    // below.
    const std::string named = "'" + text::fromTerminal(*file) + "'";
    const web::CookieFileLoad load = web::loadCookieFile(*file);
    switch (load.status) {
    case web::CookieFileStatus::Loaded:
        break;
    case web::CookieFileStatus::Unreadable:
        throw UsageError{"cannot read the cookie file " + named};
    case web::CookieFileStatus::TooLarge:
        throw UsageError{"the cookie file " + named + " is larger than 16 MB"};
    case web::CookieFileStatus::TooManyCookies:
        throw UsageError{"the cookie file " + named + " holds more than 20000 cookies"};
    }
    // host is used only in the logged-out message further down.
    const std::string host = media::authorityOf(hosts.pictureSpace);
    if (hosts.pictureSpace.empty()) {
        throw UsageError{"no picture space is set ([HOSTS] pictureSpace is empty)"};
    }
    PictureSpaceLogin login;
    login.folders = media::refreshFolders(hosts.pictureSpace);
    // Checked before the cookies, because a picture space that does not answer tells nothing about
    // the login.
    if (!login.folders.reached) {
        throw UsageError{"the picture space did not answer: " + login.folders.failure};
    }
    login.cookies = media::pictureSpaceCookies(hosts.pictureSpace);
    if (login.cookies.empty()) {
        // nothing of the file reached the picture space: say why, rather than that it answers as logged out
        const std::string skipped = web::describeSkippedLines(load.read);
        throw UsageError{"no cookie for the picture space in " + named + (skipped.empty() ? "" : " (" + skipped + ")")};
    }
    // Cookies were sent but no folder came back, which is read as the session being logged out.
    if (login.folders.ids.empty()) {
        throw UsageError{"the picture space " + host + " answers as logged out with the cookies of '" +
                         text::fromTerminal(*file) + "'"};
    }
    return login;
}

int runFoldersCommand(const CliArgs& args) {
    const CliSetup setup = prepareSetup(args);
    web::warmUpTrustStore();
    const PictureSpaceLogin login = pictureSpaceLogin(args, setup.hosts);
    // Indexes ids and names together, pairing each folder id with the name at the same position.
    for (std::size_t i = 0; i < login.folders.ids.size(); ++i) {
        printLine(login.folders.ids[i] + "\t" + login.folders.names[i]);
    }
    return kExitRan;
}

} // namespace fenwright::cli
