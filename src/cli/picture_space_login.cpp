#include "cli/picture_space_login.h"

#include "cli/cli_output.h"
#include "cli/cli_setup.h"
#include "media/picture_space_address.h"
#include "media/picture_space_cookies.h"
#include "web/cookie_file.h"
#include "web/edge_text.h"
#include "web/net_config.h"

namespace fenwright::cli {

PictureSpaceLogin pictureSpaceLogin(const CliArgs& args, const app::Hosts& hosts) {
    const std::optional<std::string> file = args.option("cookies");
    if (!file || file->empty()) {
        throw UsageError{"the picture space needs --cookies FILE (a Netscape cookie file with the seller's login)"};
    }
    if (!web::loadCookieFile(*file)) {
        throw UsageError{"cannot read the cookie file '" + web::fromTerminal(*file) + "'"};
    }
    const std::string host = media::authorityOf(hosts.pictureSpace);
    if (hosts.pictureSpace.empty()) {
        throw UsageError{"no picture space is set ([HOSTS] pictureSpace is empty)"};
    }
    PictureSpaceLogin login;
    login.folders = media::refreshFolders(hosts.pictureSpace);
    if (!login.folders.reached) {
        throw UsageError{"the picture space did not answer: " + login.folders.failure};
    }
    login.cookies = media::pictureSpaceCookies(hosts.pictureSpace);
    if (login.cookies.empty() || login.folders.ids.empty()) {
        throw UsageError{"the picture space " + host + " answers as logged out with the cookies of '" +
                         web::fromTerminal(*file) + "'"};
    }
    return login;
}

int runFoldersCommand(const CliArgs& args) {
    const CliSetup setup = prepareSetup(args);
    web::warmUpTrustStore();
    const PictureSpaceLogin login = pictureSpaceLogin(args, setup.hosts);
    for (std::size_t i = 0; i < login.folders.ids.size(); ++i) {
        printLine(login.folders.ids[i] + "\t" + login.folders.names[i]);
    }
    return kExitRan;
}

} // namespace fenwright::cli
