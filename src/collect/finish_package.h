#pragma once

#include "collect/collection_job.h"
#include "media/finish_rows.h"

#include <functional>
#include <string>
#include <string_view>

namespace fenwright::app {
class SettingsState;
}

namespace fenwright::collect {

// The finishing options in force: the table and hyperlink settings of the configuration tab, the wizard's
// hidden link.
media::FinishOptions finishOptionsOf(const app::SettingsState& settings, const package::WizardOptions& options);

// media::finishRows over the collected rows, each quoted field a text of its own, so no pattern reaches across a
// field's quotes into another field or row.
std::string finishRowsText(std::string rowsText, FinishKind kind, const media::FinishOptions& options,
                           const std::function<void(std::string_view)>& logLine);

} // namespace fenwright::collect
