#include "itemlist/desktop_open.h"

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace fenwright::itemlist {

bool openWithDesktop(const std::filesystem::path& target) {
    std::string program = "xdg-open";
    std::string argument = target.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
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

} // namespace fenwright::itemlist
