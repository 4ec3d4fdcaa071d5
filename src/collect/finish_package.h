#pragma once

#include "collect/finish_rows.h"
#include "media/finish_rows.h"

#include <span>
#include <vector>

namespace fenwright::collect {

// The finishing options of the job's snapshot: the table and hyperlink settings of the configuration tab, the
// wizard's hidden link.
media::FinishOptions finishOptionsOf(const JobSettings& settings);

// media::finishRows over the description fields of the kept records, each field a text of its own, so no pattern
// reaches from one field or item into another. The job's FinishRows.
void finishRecords(std::span<model::ItemRecord> records, const FinishContext& context);

} // namespace fenwright::collect
