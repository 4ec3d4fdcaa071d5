#pragma once

#include "app/brand_words.h"
#include "app/hosts.h"
#include "app/operation_log.h"
#include "app/pages.h"
#include "app/profile_file.h"
#include "app/settings_state.h"
#include "itemlist/address_box.h"
#include "itemlist/brand_word_download.h"
#include "itemlist/intake_runner.h"
#include "itemlist/item_list.h"
#include "itemlist/page_source.h"
#include "ui/desktop_opening.h"

#include <QString>
#include <filesystem>
#include <functional>

namespace fenwright::ui {

// Shows a message box; tests record the texts instead.
using MessagePresenter = std::function<void(const QString& text, const QString& caption)>;
// Opens a file or folder with the desktop's default program and reports how that ended; tests record the targets
// instead.
using DesktopOpener = std::function<void(const std::filesystem::path& target, OpenDone done)>;

// The core state the desktop program holds for its whole run; the windows are views over it.
struct AppContext {
    explicit AppContext(std::filesystem::path folder);

    std::filesystem::path dataFolder;
    app::ProfileFile settingsFile;
    app::SettingsState settings;
    app::Hosts hosts;
    app::Pages pages;
    app::OperationLog log;
    app::BrandWordList brandWords;
    itemlist::ItemList items;
    itemlist::AddressBox addressBox;
    MessagePresenter showMessage;
    DesktopOpener openWithDesktop;
    // Declared last: they wait for their threads, which use the members above, when destroyed.
    itemlist::WebPageSource pageSource{&log};
    itemlist::IntakeRunner intake{items, log, pageSource};
    itemlist::BrandWordDownload brandWordDownload{brandWords};
};

} // namespace fenwright::ui
