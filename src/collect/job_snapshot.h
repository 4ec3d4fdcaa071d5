#pragma once

#include "collect/job_settings.h"
#include "collect/journal_codec.h"

#include <string>
#include <vector>

// The options of a job that shape its rows, as one table: the journal keeps them, so a resumed job writes its
// later rows with the options of its earlier ones. The picture space's login is not among them (no secret goes
// into a file beside the package).
namespace fenwright::collect {

// The options of `settings` in the table's order.
std::vector<SnapshotField> snapshotOf(const JobSettings& settings);
// `settings` with the options of `snapshot` put back; options the snapshot lacks keep their value.
void applySnapshot(const std::vector<SnapshotField>& snapshot, JobSettings& settings);
// The names of the options whose values differ ("layout", "price", "DL_PIC/qccx", ...).
std::vector<std::string> differingOptions(const std::vector<SnapshotField>& a, const std::vector<SnapshotField>& b);
// One line for people: "数据包格式：5.X；价格：加 100；..." (GBK).
std::string describeSnapshot(const std::vector<SnapshotField>& snapshot);

} // namespace fenwright::collect
