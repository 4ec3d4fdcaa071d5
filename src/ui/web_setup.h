#pragma once

#include <QByteArray>
#include <QWebEnginePage>
#include <filesystem>
#include <string>
#include <vector>

class QWebEngineProfile;

namespace fenwright::ui {

// The Chromium switch that sends the names of "host:port:address" entries to their addresses, as the
// transports' resolve setting does; empty when there is no well-formed entry.
QByteArray hostResolverSwitch(const std::vector<std::string>& resolveEntries);
// Adds the resolve switch to QTWEBENGINE_CHROMIUM_FLAGS (Chromium takes its switches from there, not from the
// program's arguments); must run before the QApplication exists.
void applyResolveToWebEngine(const std::vector<std::string>& resolveEntries);

// Where the shared profile keeps its storage and cookies, so the seller's login (the picture space's too) lasts
// across starts; takes effect only before the first browser exists. Without it the profile lives in memory for the
// run.
void setWebProfileFolder(const std::filesystem::path& folder);

// The one browser profile every view shares, so a login in one window shows in the others. Its cookies, HttpOnly
// ones included (and those kept from earlier runs), are copied into the transports' cookie jar as the pages set
// them, and leave it when the browser drops them.
QWebEngineProfile* sharedWebProfile();

// Logs the seller out: every cookie of the shared profile goes, on disk too, and so do the copies the
// transports' jar holds of them.
void clearBrowserLogin();

// A page that, beyond the system store, trusts exactly the certificates that chain to the [NET] caFile.
class TrustingPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TrustingPage(QObject* parent = nullptr);
};

} // namespace fenwright::ui
