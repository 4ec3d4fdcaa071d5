#pragma once

#include "app/check_boxes.h"
#include "app/failure_mode.h"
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
    // The layout held application-wide: the one loaded or saved last, not the radio buttons' unsaved state.
    model::PackageLayout layout = model::PackageLayout::Assistant5;
    // The check boxes by name. downloadDescImages is, like the layout and the failure mode, the value held
    // application-wide; the others are the boxes as ticked when the job started.
    app::CheckBoxes options;
    app::FailureMode failureMode = app::FailureMode::none;
    int hyperlinkMode = 2; // the "qcl" radio group: 0 none ticked, 1 keep, 2 remove, 3 replace
    std::string replacementLink;
    package::WizardOptions wizard;
    app::Hosts hosts;
    std::vector<ApiCredential> credentials;
    std::string itemSourceAddress;
    app::JobPacing pacing; // the pause between items and the block handling
};

// The snapshot a job starts with: the settings (one consistent copy), the wizard's choices, the hosts, and the
// item source settings of options/credentials.ini in the data folder (created when missing).
JobSettings takeJobSettings(const app::SettingsState& settings, const app::Hosts& hosts,
                            const std::filesystem::path& dataFolder, package::WizardOptions wizard);

} // namespace fenwright::collect
