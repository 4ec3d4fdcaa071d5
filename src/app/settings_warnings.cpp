#include "app/settings_warnings.h"

#include "app/net_settings.h"
#include "app/profile_file.h"

namespace fenwright::app {

namespace {

// A rejected entry may be any garbage; the line shows its start.
constexpr std::size_t kShownEntryBytes = 80;

// The start of GBK text, never ending inside a two-byte character.
std::string gbkStart(const std::string& text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t width = static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1;
        if (end + width > maxBytes || end + width > text.size()) {
            break;
        }
        end += width;
    }
    return text.substr(0, end);
}

} // namespace

std::vector<std::string> settingsWarnings(const ProfileFile& file) {
    std::vector<std::string> lines;
    if (const std::string problem = file.problem(); !problem.empty()) {
        lines.push_back("配置文件 options.ini 无法按设置读取（" + problem + "），缺少的设置项使用默认值");
    }
    const NetSettings net = loadNetSettings(file);
    if (!net.rejected.empty()) {
        const std::string first = gbkStart(net.rejected.front(), kShownEntryBytes);
        lines.push_back("[NET] resolve 中 " + std::to_string(net.rejected.size()) +
                        " 个条目格式不对，已跳过，其余照常使用；第一个：" + first);
    }
    return lines;
}

} // namespace fenwright::app
