#include "ui/processor_affinity.h"

#include <cerrno>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/types.h>

namespace fenwright::ui {

bool bindToFirstProcessor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) {
        return false;
    }
    // The first processor this process may use: processor 0 can be outside a container's set.
    int first = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            first = cpu;
        }
    }
    if (first < 0) {
        return false;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    // The mask belongs to each thread on Linux: set it on every thread running now.
    bool ok = true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const pid_t thread = static_cast<pid_t>(std::stol(entry.path().filename().string()));
        // A thread that ended since the listing is no failure.
        if (sched_setaffinity(thread, sizeof(one), &one) != 0 && errno != ESRCH) {
            ok = false;
        }
    }
    return ok && !error;
}

} // namespace fenwright::ui
