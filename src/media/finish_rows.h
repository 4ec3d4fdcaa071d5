#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

// The package-level description passes, run once per job over the collected description texts before the
// package is written: promotional tables, hyperlinks, and the completion of the hidden links.
namespace fenwright::media {

// How the job ended: its last worker finished, or "停止" → 是 wrote what was collected so far.
enum class CompletionKind { Normal, Stopped };

// The "qcl" radio group: what happens to the hyperlinks of the descriptions.
enum class HyperlinkMode { Keep, Remove, Replace };

struct FinishOptions {
    bool removeTables = false; // "去除促销表格"
    HyperlinkMode hyperlinkMode = HyperlinkMode::Remove;
    std::string replacementLink; // put into every href in Replace mode, as written
    bool hiddenLinkOn = false;   // the wizard's hidden source link
};

// The hyperlink mode of a "qcl" setting value: 1 keep, 3 replace, anything else remove.
HyperlinkMode hyperlinkModeOf(int setting);

// Runs the passes over every text in place. Each pattern works within one text, so markup that never closes
// cannot reach into another text. The log lines go to logLine (without timestamp and line end).
void finishRows(std::span<std::string> texts, CompletionKind kind, const FinishOptions& options,
                const std::function<void(std::string_view)>& logLine);

// `replacement` for a pattern replacement that inserts it literally ("$1" and "\" stay as written).
std::string literalReplacement(std::string_view replacement);

} // namespace fenwright::media
