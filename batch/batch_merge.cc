#include "batch/batch_merge.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "batch/batch_fingerprint.h"
#include "batch/batch_table.h"
#include "batch/batch_table_extent.h"
#include "batch/batch_workbook.h"
#include "run/data_folder.h"

namespace corvatel {

namespace fs = std::filesystem;

MergedBatch MergeShardFiles(const fs::path& data_folder, const fs::path& output_folder) {
  std::vector<fs::path> paths = ShardFiles(output_folder);
  if (paths.empty())
    throw std::runtime_error("no batch part file (Batch_shard_<I>_of_<N>.json) in " +
                             output_folder.string() + "; run the parts first");
  std::vector<ShardFile> files;
  for (const fs::path& path : paths) files.push_back(ReadShardFile(path));

  auto name = [&](size_t i) { return paths[i].filename().string(); };
  for (size_t i = 1; i < files.size(); ++i) {
    if (files[i].fingerprint.digest != files[0].fingerprint.digest) {
      std::string changes = FingerprintChanges(files[0].fingerprint, files[i].fingerprint);
      throw std::runtime_error(name(i) + " and " + name(0) + " in " + output_folder.string() +
                               " are parts of different batches (" + changes +
                               "); remove the parts of the batch you do not want merged");
    }
    if (files[i].shard.count != files[0].shard.count || files[i].runs != files[0].runs)
      throw std::runtime_error(name(i) + " and " + name(0) + " in " + output_folder.string() +
                               " split the batch differently (into " +
                               std::to_string(files[i].shard.count) + " and " +
                               std::to_string(files[0].shard.count) +
                               " parts); remove the parts of the split you do not want merged");
  }
  const int count = files[0].shard.count;
  std::map<int, size_t> by_part;
  for (size_t i = 0; i < files.size(); ++i) {
    auto [it, fresh] = by_part.emplace(files[i].shard.index, i);
    if (!fresh)
      throw std::runtime_error("part " + std::to_string(files[i].shard.index) + " of " +
                               std::to_string(count) + " is present twice in " +
                               output_folder.string() + ": " + name(it->second) + " and " +
                               name(i));
  }
  std::string missing, incomplete;
  for (int part = 1; part <= count; ++part) {
    auto it = by_part.find(part);
    if (it == by_part.end()) {
      missing += (missing.empty() ? "" : ", ") + std::to_string(part);
      continue;
    }
    const ShardFile& file = files[it->second];
    if (!file.complete())
      incomplete += (incomplete.empty() ? "" : ", ") + std::string("part ") + std::to_string(part) +
                    " (" + std::to_string(file.rows.size()) + " of " +
                    std::to_string(file.range.size()) + " runs finished)";
  }
  if (!missing.empty() || !incomplete.empty()) {
    std::string problem = "the batch in " + output_folder.string() + " cannot be merged:";
    if (!missing.empty())
      problem += " of its " + std::to_string(count) + " parts, " +
                 std::string(missing.find(',') == std::string::npos ? "part " : "parts ") +
                 missing + " are missing";
    if (!incomplete.empty())
      problem += std::string(missing.empty() ? "" : ";") + " incomplete: " + incomplete;
    problem += "; run those parts (with --resume to keep their finished runs), then merge again";
    throw std::runtime_error(problem);
  }
  // Parts in order, each beginning where the one before ended.
  MergedBatch merged;
  merged.parts = static_cast<size_t>(count);
  merged.TimeOut = files[0].TimeOut;
  size_t next = 0;
  for (int part = 1; part <= count; ++part) {
    const ShardFile& file = files[by_part[part]];
    if (file.range.begin != next)
      throw std::runtime_error(name(by_part[part]) +
                               " does not begin where the part before it "
                               "ends; the parts do not come from one split of the batch");
    next = file.range.end;
    merged.TimeOut = std::min(merged.TimeOut, file.TimeOut);
    for (const ShardRow& row : file.rows) {
      merged.rows.push_back(row.fields);
      if (row.without_results) merged.without_results.push_back(row.sheet_row);
      merged.runs.push_back(row);
    }
  }
  if (next != files[0].runs)
    throw std::runtime_error("the parts in " + output_folder.string() + " cover " +
                             std::to_string(next) + " of the batch's " +
                             std::to_string(files[0].runs) + " runs");
  BatchFingerprint now = RehashFiles(files[0].fingerprint, data_folder);
  if (!(now == files[0].fingerprint))
    throw std::runtime_error("the batch's files changed since its parts were evaluated (" +
                             FingerprintChanges(files[0].fingerprint, now) +
                             "); evaluate the batch again");
  return merged;
}

std::string SaveUnmergedRows(const std::string& data_folder) {
  fs::path folder = fs::path(data_folder) / kBatchOutputFolder;
  std::vector<ShardRow> rows;
  std::string TimeOut;
  for (const fs::path& path : ShardFiles(folder)) {
    ShardFile file = ReadShardFile(path);
    if (TimeOut.empty() || file.TimeOut < TimeOut) TimeOut = file.TimeOut;
    rows.insert(rows.end(), file.rows.begin(), file.rows.end());
  }
  if (rows.empty()) return "";
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ShardRow& a, const ShardRow& b) { return a.position < b.position; });
  std::vector<BatchResultRow> results;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || rows[i].position != rows[i - 1].position) results.push_back(rows[i].fields);
  fs::path path = folder / IncompleteBatchReportName(TimeOut);
  WriteBatchWorkbook(path, results);
  return "the result rows of the " + std::to_string(results.size()) +
         (results.size() == 1 ? " run" : " runs") + " finished are in " + path.string();
}

namespace {

// The rows an interrupted batch saved (SaveUnmergedRows) are all in the complete workbook now;
// left beside it, the incomplete one of the same date would be taken for a later batch's.
void RemoveIncompleteWorkbook(const fs::path& complete, const std::string& TimeOut,
                              std::ostream& out) {
  fs::path incomplete = complete.parent_path() / IncompleteBatchReportName(TimeOut);
  std::error_code error;
  if (!fs::is_regular_file(incomplete, error)) return;
  if (fs::remove(incomplete, error))
    out << "Removed " << incomplete.string() << ", the incomplete batch workbook "
        << complete.filename().string() << " replaces" << std::endl;
  else
    out << "The incomplete batch workbook " << incomplete.string() << " could not be removed ("
        << error.message() << "); " << complete.filename().string() << " holds all of its rows"
        << std::endl;
}

}  // namespace

std::string MergeBatch(const std::string& data_folder, std::ostream& out,
                       const std::string& program, BatchSummary* summary,
                       std::optional<std::chrono::steady_clock::time_point> started) {
  MergedBatch merged = MergeShardFiles(data_folder, fs::path(data_folder) / kBatchOutputFolder);
  BatchOutputs written = WriteBatchResults(data_folder, merged.TimeOut, merged.rows, out);
  // The parts' model file is the one their fingerprint holds: what they warned of is still so.
  std::string warning = BatchTableOverflowWarning(
      FindBatchTableOverflow(fs::path(data_folder) / kModelWorkbookName));
  BatchSummary merged_summary = WriteBatchCompanions(
      written, merged.runs, program, out, started,
      warning.empty() ? std::vector<std::string>() : std::vector{warning});
  if (summary) *summary = std::move(merged_summary);
  RemoveIncompleteWorkbook(written.workbook, merged.TimeOut, out);
  if (!merged.without_results.empty()) {
    std::string rows;
    for (int row : merged.without_results) rows += (rows.empty() ? "" : ", ") + std::to_string(row);
    out << "Runs without results: " << merged.without_results.size() << " of " << merged.rows.size()
        << " (" << kBatchSheet << " rows " << rows << ")" << std::endl;
  }
  return written.workbook.string();
}

}  // namespace corvatel
