#include "collect/finish_package.h"

#include "app/settings_state.h"
#include "package/row_builder.h"

#include <vector>

namespace fenwright::collect {

media::FinishOptions finishOptionsOf(const app::SettingsState& settings, const package::WizardOptions& options) {
    media::FinishOptions finish;
    finish.removeTables = settings.isChecked(app::CheckBox::qccx);
    finish.hyperlinkMode = media::hyperlinkModeOf(settings.hyperlinkMode());
    finish.replacementLink = settings.replacementLink();
    finish.hiddenLinkOn = options.hiddenLinkOn;
    return finish;
}

std::string finishRowsText(std::string rowsText, FinishKind kind, const media::FinishOptions& options,
                           const std::function<void(std::string_view)>& logLine) {
    const std::string_view placeholder = package::kQuotePlaceholder;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = rowsText.find(placeholder); at != std::string::npos;
         start = at + placeholder.size(), at = rowsText.find(placeholder, start)) {
        pieces.push_back(rowsText.substr(start, at - start));
    }
    pieces.push_back(rowsText.substr(start));
    media::finishRows(pieces,
                      kind == FinishKind::Normal ? media::CompletionKind::Normal : media::CompletionKind::Stopped,
                      options, logLine);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        joined += (i == 0 ? "" : std::string(placeholder)) + pieces[i];
    }
    return joined;
}

} // namespace fenwright::collect
