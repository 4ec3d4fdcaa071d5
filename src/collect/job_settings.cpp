/*
 * Builds a job's settings once from the settings state's single snapshot, the wizard's choices,
 * the hosts and the item source settings read from the data folder's credentials file.
 */
#include "collect/job_settings.h"

#include "collect/credentials_file.h"

#include <utility>

namespace fenwright::collect {

JobSettings takeJobSettings(const app::SettingsState& settings, const app::Hosts& hosts,
                            const std::filesystem::path& dataFolder, package::WizardOptions wizard) {
    const auto credentialsFile = dataFolder / "options" / kCredentialsFileName;
    // Run before the load so that a missing file is created before it is read.
    ensureSourceSettingsFile(credentialsFile);
    SourceSettings source = loadSourceSettings(credentialsFile);

    const app::SettingsSnapshot snapshot = settings.snapshot();
    JobSettings job;
    job.layout = model::layoutFromNumber(snapshot.packageLayout);
    job.options = snapshot.controls.checks;
    // Overrides the check box copied just above with the application-wide value, so this line must
    // follow that copy.
    job.options.downloadDescImages = snapshot.downloadDescImages;
    job.failureMode = snapshot.failureMode;
    job.hyperlinkMode = snapshot.controls.hyperlinkMode;
    job.replacementLink = snapshot.controls.replacementLink;
    job.pacing = snapshot.controls.pacing;
    job.wizard = std::move(wizard);
    job.hosts = hosts;
    job.credentials = std::move(source.apiCredentials);
    job.itemSourceAddress = std::move(source.itemSourceAddress);
    return job;
}

} // namespace fenwright::collect
