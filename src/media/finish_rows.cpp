/*
 * Runs the job's closing passes over the description texts in a fixed order. Promotional tables
 * come first, and only when the job ended normally. Hyperlinks come next, then the hidden-link
 * completion. Because tables go first, the link pass no longer sees links inside removed tables.
 * The hidden link is completed last, so its placeholders keep it out of the link pass. The table
 * and link passes first check whether any text holds their marker and log only then.
 */
#include "media/finish_rows.h"

#include "media/hidden_link.h"
#include "text/gbk_text.h"
#include "text/pattern.h"

#include <algorithm>

namespace fenwright::media {
namespace {

bool anyContains(std::span<std::string> texts, std::string_view marker, bool ignoreCase) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text::containsText(text, marker, ignoreCase); });
}

void replaceEach(std::span<std::string> texts, std::string_view pattern, std::string_view replacement) {
    for (std::string& text : texts) {
        text = text::replaceByPattern(text, pattern, replacement);
    }
}

void removeTables(std::span<std::string> texts, const std::function<void(std::string_view)>& logLine) {
    if (!anyContains(texts, "TABLE", true)) {
        return;
    }
    logLine("  根据设置，正在进行去除促销表格处理……");
    replaceEach(texts, "<TABLE[\\s>][\\s\\S]*?</TABLE>", "");
    logLine("  促销表格处理完毕");
}

void handleLinks(std::span<std::string> texts, CompletionKind kind, const FinishOptions& options,
                 const std::function<void(std::string_view)>& logLine) {
    // a stopped job looks for the lower-case word only, as the program always did
    if (options.hyperlinkMode == HyperlinkMode::Keep || !anyContains(texts, "href", kind == CompletionKind::Normal)) {
        return;
    }
    logLine("  根据设置，正在进行描述超链接处理……");
    if (options.hyperlinkMode == HyperlinkMode::Remove) {
        replaceEach(texts, "<a(.+?)>|</a>", "");
    } else {
        // The link is escaped so that a "$" or "\" in it is inserted as written instead of being
        // read as a group reference.
        replaceEach(texts, "href=\"([\\s\\S]*?)\"", literalReplacement("href=\"" + options.replacementLink + "\""));
    }
    logLine("  描述超链接处理完毕");
}

} // namespace

HyperlinkMode hyperlinkModeOf(int setting) {
    // Example: 1 gives Keep, 3 gives Replace, and 0, 2 or any other value gives Remove.
    return setting == 1 ? HyperlinkMode::Keep : setting == 3 ? HyperlinkMode::Replace : HyperlinkMode::Remove;
}

std::string literalReplacement(std::string_view replacement) {
    std::string escaped;
    for (const char c : replacement) {
        // Each "$" and each backslash is doubled, so a$1 becomes a$$1.
        if (c == '$' || c == '\\') {
            escaped += c;
        }
        escaped += c;
    }
    return escaped;
}

void finishRows(std::span<std::string> texts, CompletionKind kind, const FinishOptions& options,
                const std::function<void(std::string_view)>& logLine) {
    if (kind == CompletionKind::Normal && options.removeTables) {
        removeTables(texts, logLine);
    }
    handleLinks(texts, kind, options, logLine);
    if (options.hiddenLinkOn) {
        for (std::string& text : texts) {
            // Only here do the placeholders become a real anchor, after Remove or Replace has
            // already run.
            text = text::replaceAll(text::replaceAll(text, kHiddenLinkOpen, "a href"), kHiddenLinkClose, "</a>");
        }
    }
}

} // namespace fenwright::media
