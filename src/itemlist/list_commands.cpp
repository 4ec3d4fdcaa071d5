/*
 * Carries out the list commands behind the menu: removing duplicate or low-commission rows,
 * parsing the minimum commission, and importing or exporting the list file. Removals go through
 * ItemList::removeRowsWhere so order and selection of the remaining rows survive, and each logs
 * how many rows remain. Import and export report their outcome through the showMessage callback.
 */
#include "itemlist/list_commands.h"

#include "app/operation_log.h"
#include "app/settings_messages.h"
#include "itemlist/item_list.h"
#include "itemlist/list_file.h"
#include "itemlist/number_text.h"
#include "text/gbk_text.h"

#include <charconv>
#include <limits>
#include <string>
#include <unordered_set>

namespace fenwright::itemlist {

namespace {
// Absorbs floating-point error so a price equal to the minimum is kept.
constexpr double kTolerance = 0.0000001;
}

std::size_t removeDuplicateRows(ItemList& list, app::OperationLog& log) {
    std::unordered_set<std::string> seen;
    seen.reserve(list.rowCount());
    const std::size_t removed =
        list.removeRowsWhere([&seen](const ItemRow& row) { return !seen.insert(row.name).second; });
    log.logLine("  去除重复后，余" + std::to_string(list.rowCount()) + "  个宝贝");
    return removed;
}

int minimumCommissionFromText(std::string_view text) {
    const double value = numberFromText(text);
    // Clamped before the cast because converting an out-of-range double to int is undefined.
    if (value >= std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value <= std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

std::optional<int> parseMinimumCommission(std::string_view text) {
    const std::string trimmed = text::trimBlanks(text);
    // "1.9" splits into whole "1" and fraction "9"; "1." leaves an empty fraction, which passes,
    // while ".5" leaves an empty whole part and fails.
    const std::string_view whole = std::string_view(trimmed).substr(0, trimmed.find('.'));
    const std::string_view fraction =
        whole.size() < trimmed.size() ? std::string_view(trimmed).substr(whole.size() + 1) : std::string_view{};
    const auto digitsOnly = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (whole.empty() || !digitsOnly(whole) || !digitsOnly(fraction)) {
        return std::nullopt;
    }
    int minimum = 0;
    // A whole part past the int range, such as "99999999999", makes from_chars report an error.
    const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), minimum);
    if (error != std::errc() || end != whole.data() + whole.size()) {
        return std::nullopt;
    }
    return minimum;
}

std::size_t removeLowCommissionRows(ItemList& list, int minimum, app::OperationLog& log) {
    const std::size_t removed = list.removeRowsWhere(
        [minimum](const ItemRow& row) { return minimum - numberFromText(row.price) > kTolerance; });
    log.logLine("  去除低佣金宝贝后，余" + std::to_string(list.rowCount()) + "  个宝贝");
    return removed;
}

bool importListFile(ItemList& list, const std::filesystem::path& path, const ShowMessage& showMessage) {
    std::optional<std::vector<ItemRow>> rows = readListFile(path);
    // The list is left untouched when the file cannot be read.
    if (!rows) {
        showMessage(kImportFailedMessage, kImportCaption);
        return false;
    }
    list.replaceRows(std::move(*rows));
    showMessage(kImportedMessage, kImportCaption);
    return true;
}

bool exportListFile(const ItemList& list, const std::filesystem::path& path, const ShowMessage& showMessage) {
    const std::vector<ItemRow> rows = list.rows();
    // An empty list writes no file and shows no message, yet counts as success.
    if (rows.empty()) {
        return true;
    }
    if (!writeListFile(path, rows)) {
        showMessage(kExportFailedMessage, app::kDefaultCaption);
        return false;
    }
    showMessage(kExportedMessage, app::kDefaultCaption);
    return true;
}

} // namespace fenwright::itemlist
