#include "app/data_folder.h"
#include "app/file_io.h"
#include "app/settings_io.h"
#include "app/settings_keys.h"

#include <string_view>
#include <utility>

namespace fenwright::app {

namespace {

// The keys of section "DL_PIC" in file order with the values of a first start. qccx, zhj and zdsj are ticked
// here although a file without them leaves them unticked; users have always started that way.
constexpr std::pair<std::string_view, std::string_view> kFreshPictureKeys[] = {{"download", kDownloadTicked},
                                                                               {"fall", "3"},
                                                                               {"qcl", "2"},
                                                                               {"qcllr", ""},
                                                                               {"zly", "2"},
                                                                               {"xsby", "2"},
                                                                               {"bmby", "2"},
                                                                               {"qccx", "1"},
                                                                               {"zdyzbb", "2"},
                                                                               {"sssx", "2"},
                                                                               {"mrbc", kSavePathHint},
                                                                               {"zhj", "1"},
                                                                               {"sjmx", "2"},
                                                                               {"zdsj", "1"}};

constexpr std::string_view kLineEnd = "\r\n";

void appendLine(std::string& text, std::string_view line) {
    text += line;
    text += kLineEnd;
}

} // namespace

std::filesystem::path settingsFilePath(const std::filesystem::path& dataFolder) {
    return optionsFolder(dataFolder) / kSettingsFileName;
}

std::string freshSettingsText() {
    std::string text;
    appendLine(text, "[" + std::string(kPictureSection) + "]");
    for (const auto& [key, value] : kFreshPictureKeys) {
        appendLine(text, std::string(key) + "=" + std::string(value));
    }
    appendLine(text, "[" + std::string(kSaveSection) + "]");
    appendLine(text, std::string(kTypeKey) + "=5");
    return text;
}

bool writeFreshSettingsFile(const std::filesystem::path& settingsFile) {
    return createFileIfMissing(settingsFile, freshSettingsText()) != CreateResult::failed;
}

} // namespace fenwright::app
