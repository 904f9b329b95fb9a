// The result file of a batch part, "_Output_Batch/Batch_shard_<I>_of_<N>.json": the result
// rows the part has finished, each with its place in the serial order, the part's place in
// the batch, the batch's date stamp and fingerprint. It is a journal in JSON Lines: its first
// line the part's place, date stamp and fingerprint, then one line for each run as it finishes,
// appended and flushed to the disk, so it is also the part's checkpoint: a part resumed from it
// evaluates only the runs it lacks. A last line cut off as it was written (a crash, a full
// disk) is dropped by the reader, and the run it held is evaluated again by a resume; a damaged
// line before it makes the file unreadable. The merge (batch_merge.h) builds the batch
// workbook from the files of all parts.
#ifndef CORVATEL_BATCH_BATCH_CHECKPOINT_H_
#define CORVATEL_BATCH_BATCH_CHECKPOINT_H_

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/appending_file.h"
#include "batch/batch_fingerprint.h"
#include "batch/batch_results.h"
#include "batch/batch_shards.h"
#include "batch/part_writer.h"

namespace corvatel {

struct ShardRow {
  size_t position = 0;           // in the serial order of the batch
  int sheet_row = 0;             // its row of "batchInputs"
  bool without_results = false;  // not evaluated, or failed: the row holds only its RunID
  BatchResultRow fields;
  std::string technology;  // "Solar PV", ...; empty where the row names none
  // The run's entry in the batch record (batch_record.h); null in a file written before
  // records were kept.
  nlohmann::ordered_json record;
  // Its batchInputs cells under their headers, as the batch CSV gives them (batch_csv.h); none
  // in a file written before they were kept.
  std::vector<std::pair<std::string, cells::Value>> inputs;
};

struct ShardFile {
  ShardSpec shard;
  size_t runs = 0;  // the runs of the whole batch
  ShardRange range;
  std::string TimeOut;  // the date stamp of the batch workbook, yyyymmdd
  BatchFingerprint fingerprint;
  std::vector<ShardRow> rows;  // finished runs, in serial order

  bool complete() const { return rows.size() == range.size(); }
};

// Writes the file whole, its header and rows, under a temporary name and renames it into place.
// Throws std::runtime_error naming the file.
void WriteShardFile(const std::filesystem::path& path, const ShardFile& file);

// Reads a part file, the rows in serial order; a last line cut off is left out. Reads a file
// written before part files grew by appending (one JSON document) too. Throws
// std::runtime_error naming the file and what is wrong with it (a damaged line by its number).
ShardFile ReadShardFile(const std::filesystem::path& path);

// The part files in `folder` ("Batch_shard_*_of_*.json"), by name.
std::vector<std::filesystem::path> ShardFiles(const std::filesystem::path& folder);

// A part's file while the part is evaluated: opened as the part starts, and one line appended
// for every run it finishes.
class ShardCheckpoint {
 public:
  // Opens the file of `file.shard` in `output_folder` and writes it at once, so that a merge
  // sees the part as begun. `file` holds the part's place in the batch, the date stamp and the
  // fingerprint, and no rows. Resuming an earlier file of the same batch and part keeps its rows
  // and its date stamp (the batch keeps the date it started on); without `resume` an earlier
  // file is replaced. A resumed file grows from the end of its last whole line; one written
// before part files grew by appending is written again once, as a journal. Says on `out` what
// became of an earlier file. Throws InputError where an
  // earlier file cannot be resumed: the batch changed since it was written (naming what
  // changed), or it holds another part than its name says; std::runtime_error when another
  // process writes the part's file (part_writer.h).
  ShardCheckpoint(const std::filesystem::path& output_folder, ShardFile file, bool resume,
                  std::ostream& out);

  const ShardFile& file() const { return file_; }  // its rows in serial order

  // Adds a finished run among the rows, in serial order, and appends its line to the file.
  void Add(const ShardRow& finished);

  // What the message of a failure that ends the part adds: its runs finished so far, the file
  // that keeps them, and how to go on.
  std::string Salvage() const;

 private:
  std::filesystem::path path_;
  PartWriter writer_;  // taken before the file is read, held while the part runs
  ShardFile file_;
  std::optional<AppendingFile> journal_;  // the file, open for appending once it is written
};

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_CHECKPOINT_H_
