#pragma once

class QCoreApplication;

namespace fenwright::ui {

// Loads Qt's own Chinese texts (Debian's qt6-translations-l10n), so the standard dialogs and buttons speak the
// program's language, and adds the few texts of Qt's file dialogs that catalogue lacks; the file dialogs also get
// columns wide enough for what they show. False when Qt's catalogue is not installed; the dialogs then stay
// mostly English.
bool installQtTranslations(QCoreApplication& application);

} // namespace fenwright::ui
