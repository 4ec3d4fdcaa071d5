#include "app/data_folder.h"
#include "app/net_settings.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "ui/app_context.h"
#include "ui/main_window.h"
#include "ui/qt_translations.h"
#include "ui/skin.h"
#include "ui/startup.h"
#include "ui/web_setup.h"
#include "web/fetch_wait.h"
#include "web/net_config.h"
#include "web/transport_exchange.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

#ifdef FENWRIGHT_INSTALLED_BINDIR
const char* const kInstalledBinDir = FENWRIGHT_INSTALLED_BINDIR;
#else
const char* const kInstalledBinDir = "";
#endif

struct Arguments {
    std::optional<std::filesystem::path> dataDir;
    bool ok = true;
};

Arguments parseArguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
            arguments.dataDir = std::filesystem::path(argv[++i]);
        } else if (std::strncmp(argv[i], "--data-dir=", 11) == 0) {
            arguments.dataDir = std::filesystem::path(argv[i] + 11);
        } else if (std::strcmp(argv[i], "--data-dir") == 0) {
            std::fprintf(stderr, "fenwright: --data-dir needs a folder\n");
            arguments.ok = false;
        }
        // Anything else is left to Qt (-platform, -style and the like).
    }
    return arguments;
}

std::filesystem::path programFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : executable.parent_path();
}

} // namespace

int main(int argc, char** argv) {
    const Arguments arguments = parseArguments(argc, argv);
    if (!arguments.ok) {
        return 2;
    }
    const auto dataFolder = arguments.dataDir ? fenwright::app::resolveDataFolder(arguments.dataDir, programFolder())
                                              : fenwright::app::defaultDataFolder(programFolder(), kInstalledBinDir);
    // The transports and the browsers must know [NET] before the first request and before Chromium starts.
    const auto net =
        fenwright::app::loadNetSettings(fenwright::app::ProfileFile(fenwright::app::settingsFilePath(dataFolder)));
    fenwright::web::setNetConfig({net.caFile, net.resolve});
    fenwright::web::warmUpTrustStore();
    fenwright::ui::applyResolveToWebEngine(net.resolve);
    // the seller's logins last across starts in an owner-only folder; without one they last for this run
    if (const auto browserFolder = fenwright::app::browserProfileFolder(dataFolder)) {
        fenwright::ui::setWebProfileFolder(*browserFolder);
    }

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    fenwright::ui::installQtTranslations(application);
    fenwright::web::markUiThread(true);

    int exitCode = 0;
    {
        fenwright::ui::Skin skin;
        fenwright::ui::AppContext context(dataFolder);
        fenwright::ui::MainWindow window(context, skin);
        fenwright::ui::runStartup(context, skin, window);
        exitCode = QApplication::exec();
        fenwright::web::windDownExchanges();
        // The exit confirmation ends the program at once, without waiting for an intake, a download or a job.
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
}
