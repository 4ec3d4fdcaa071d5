#pragma once

#include "app/profile_file.h"
#include "package/wizard_options.h"

namespace fenwright::ui {

// The options of the last confirmed generation wizard, from section [WIZARD] of the settings file; all off when
// none was confirmed yet. The picture-space cookies are never among them: the login lives in the browser profile.
package::WizardOptions rememberedWizardOptions(const app::ProfileFile& file);

// Keeps options as the whole new set the next wizard opens with; false when the file cannot be written.
bool rememberWizardOptions(app::ProfileFile& file, const package::WizardOptions& options);

} // namespace fenwright::ui
