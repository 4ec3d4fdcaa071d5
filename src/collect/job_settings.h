#pragma once

#include "app/hosts.h"
#include "app/settings_state.h"
#include "collect/api_credential.h"
#include "model/package_layout.h"
#include "package/wizard_options.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fenwright::collect {

// Everything a collection job reads, copied once when it starts and never changed while it runs: the
// configuration tab may be changed and saved meanwhile and takes effect for the next job. Every stage, the
// completion and the package writer read this one copy (StageContext::settings, FinishContext::settings).
struct JobSettings {
    // The layout held application-wide: the one loaded or saved last, not the radio button's unsaved state.
    model::PackageLayout layout = model::PackageLayout::Assistant5;
    app::SettingsControls controls; // the configuration tab's check boxes, radio buttons and boxes
    bool downloadDescImages = true; // held application-wide like the layout
    int failureMode = 0;            // held application-wide like the layout
    package::WizardOptions wizard;
    app::Hosts hosts;
    std::vector<ApiCredential> credentials;
    std::string itemSourceAddress;
};

// The snapshot a job starts with: the settings (one consistent copy), the wizard's choices, the hosts, and the
// item source settings of options/credentials.ini in the data folder (created when missing).
JobSettings takeJobSettings(const app::SettingsState& settings, const app::Hosts& hosts,
                            const std::filesystem::path& dataFolder, package::WizardOptions wizard);

} // namespace fenwright::collect
