/*
 * A non-empty setting is taken as typed user input; an empty one points at the bundled qrc page
 * for key.
 */
#include "ui/page_address.h"

#include "ui/qt_text.h"

namespace fenwright::ui {

QUrl pageAddress(const std::string& setting, app::PageKey key) {
    if (!setting.empty()) {
        return QUrl::fromUserInput(toQString(setting));
    }
    return QUrl(QStringLiteral("qrc:/resources/") + QString::fromLatin1(app::bundledPageFile(key)));
}

} // namespace fenwright::ui
