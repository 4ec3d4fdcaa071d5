#pragma once

#include "collect/job_settings.h"
#include "model/item_record.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The seam for the package-level passes (`finishRows`): the description cleanup that runs once per job over
// everything collected, after the workers and before the package is written — promotional tables, hyperlinks and
// the hidden-link placeholders.
//
// The package is written from the journal one row at a time, so the passes get each row as it is read back
// (columns and `itemId`, without the working documents), in package order, and rewrite its description fields
// (kDescriptionFields) in place; the row is then written from exactly what they leave. Every pattern works within
// one field, so no pass needs another row. The texts are raw: a double quote in a description is one double quote,
// and the patterns must look for it so; a pass never quotes or escapes anything for the CSV file, which only the
// package writer does. The passes log their lines on the first call of a job only (and a job without rows calls
// them once with none).
namespace fenwright::collect {

// Which package-level finishing runs: after the last worker, or after "停止" → 是 (no promotional tables then).
enum class FinishKind { Normal, Stopped };

// What the passes may use besides the records.
struct FinishContext {
    FinishKind kind;
    const JobSettings& settings; // the job's snapshot: the check boxes, hyperlink mode, wizard options
    // Appends ⟨now⟩ + message + CR LF to the operation log.
    std::function<void(std::string_view message)> logLine;
};

// The passes over one row; the job runs them on one thread, after every worker has left. Empty means none.
using FinishRows = std::function<void(std::span<model::ItemRecord> rows, const FinishContext& context)>;

// The fields the description passes rewrite, in column order.
inline constexpr std::string model::ItemRecord::*kDescriptionFields[] = {&model::ItemRecord::description,
                                                                         &model::ItemRecord::wireless_desc};

} // namespace fenwright::collect
