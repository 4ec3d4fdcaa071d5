/*
 * Opens files and web addresses with xdg-open, which is started through posix_spawnp with an
 * explicit argument vector. A web address must start with http or https before it is handed to the
 * opener.
 */
#include "itemlist/desktop_open.h"

#include "text/gbk_text.h"

#include <initializer_list>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace fenwright::itemlist {

bool openWithDesktop(const std::filesystem::path& target) {
    std::string program = "xdg-open";
    std::string argument = target.string();
    // posix_spawnp needs mutable char pointers, so the local strings hold the texts and outlive
    // the call.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp searches PATH for the program; a nonzero result means no process was started.
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    // Reaped in the background so the opener never lingers as a zombie and the caller never waits for it.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

bool isWebAddress(std::string_view text) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (text.size() > scheme.size() && text::asciiLower(text.substr(0, scheme.size())) == scheme) {
            return true;
        }
    }
    return false;
}

bool openWebAddress(std::string_view address) {
    return isWebAddress(address) && openWithDesktop(std::string(address));
}

} // namespace fenwright::itemlist
