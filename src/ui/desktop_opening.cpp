#include "ui/desktop_opening.h"

#include "ui/app_context.h"
#include "ui/qt_text.h"

namespace fenwright::ui {

bool openOrExplain(AppContext& context, const std::filesystem::path& target, const QString& what) {
    if (context.openWithDesktop(target)) {
        return true;
    }
    context.showMessage(u8q(u8"无法打开") + what + u8q(u8"：没有找到桌面的打开程序 xdg-open（请安装 xdg-utils）。\n") +
                            QString::fromStdU16String(target.u16string()),
                        u8q(u8"提示"));
    return false;
}

} // namespace fenwright::ui
