/*
 * Gives the cookie text the shared jar would send to the picture space's folder page over https,
 * joining the two sets cookiesFor returns for its false and true flags.
 */
#include "media/picture_space_cookies.h"

#include "media/picture_space_address.h"
#include "web/cookie_jar.h"
#include "web/cookies.h"

namespace fenwright::media {

std::string pictureSpaceCookies(std::string_view pictureSpaceHost) {
    if (pictureSpaceHost.empty()) {
        return {};
    }
    const std::string address = withScheme(pictureSpaceHost, "https") + std::string(kFolderPagePath);
    const web::CookieJar& jar = web::CookieJar::instance();
    return web::combineCookieTexts(jar.cookiesFor(address, false), jar.cookiesFor(address, true));
}

} // namespace fenwright::media
