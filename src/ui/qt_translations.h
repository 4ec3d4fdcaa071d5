#pragma once

class QCoreApplication;

namespace fenwright::ui {

// Loads Qt's own Chinese texts (Debian's qt6-translations-l10n), so the standard dialogs and buttons speak the
// program's language. False when they are not installed; the dialogs then stay in English.
bool installQtTranslations(QCoreApplication& application);

} // namespace fenwright::ui
