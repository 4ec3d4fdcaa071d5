#pragma once

#include "collect/job_settings.h"
#include "model/item_record.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The seam for the package-level passes (`finishRows`): the description cleanup that runs once per job over
// everything collected, after the workers and before writePackage — promotional tables, hyperlinks and the
// hidden-link placeholders.
//
// The job keeps the record of every item that succeeded (columns and `itemId`, without the working documents) in
// package order. The passes get those records and rewrite the description fields of each (kDescriptionFields)
// in place; the package is then written from exactly what they leave. The texts are raw: a double quote in a
// description is one double quote, and the patterns must look for it so; a pass never quotes or escapes
// anything for the CSV file, which only the package writer does. A pass neither adds nor removes records: the
// counts and the list were settled by the workers.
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

// The passes; the job runs them on one thread, once, after every worker has left. Empty means none.
using FinishRows = std::function<void(std::vector<model::ItemRecord>& records, const FinishContext& context)>;

// The fields the description passes rewrite, in column order.
inline constexpr std::string model::ItemRecord::*kDescriptionFields[] = {&model::ItemRecord::description,
                                                                         &model::ItemRecord::wireless_desc};

} // namespace fenwright::collect
