// The settings reader on any file content: the whole settings load, and the line parser under it.
#include "app/profile_file.h"
#include "app/profile_lines.h"
#include "app/settings_io.h"
#include "app/settings_state.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

// Fuzz entry point: every input goes through two readers, the profile line splitter alone and then
// the whole settings load from a file on disk.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Every line the splitter yields is walked, so the splitter is tried on its own before the
    // file load runs it again.
    for (const auto& line : fenwright::app::splitProfileLines(text)) {
        (void)line;
    }
    // The path is built once per process and carries the process id, so fuzzing processes running
    // side by side each write their own file.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fenwright-fuzz-settings-" + std::to_string(::getpid()) + ".ini");
    // The binary, truncating write makes each input replace the file's whole content before the
    // profile is opened, so no bytes of an earlier input remain.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
    fenwright::app::ProfileFile profile(file);
    fenwright::app::SettingsState state;
    fenwright::app::loadSettings(profile, state);
    return 0;
}
