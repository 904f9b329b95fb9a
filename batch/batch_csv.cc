#include "batch/batch_csv.h"

#include "batch/batch_record.h"
#include "io/csv_writer.h"
#include "run/inputs_tab.h"

namespace corvatel {

namespace fs = std::filesystem;

namespace {

constexpr int kLongestLife = 31;

}  // namespace

std::vector<std::string> BatchInputHeaders(const BatchTable& table) {
  std::vector<std::string> wanted = {"RunID"};
  for (const char* key : kCaseKeys) wanted.push_back(key);
  for (const InputsTransfer& transfer : kInputsTab) wanted.push_back(transfer.header);
  wanted.push_back("Weather File Name");
  for (const char* prefix : {"preRate_", "postRate_"})
    for (int n = 1; n <= kLongestLife; ++n) wanted.push_back(prefix + std::to_string(n));
  std::vector<std::string> headers;
  for (const std::string& header : wanted) {
    try {
      if (table.Column(header)) headers.push_back(header);
    } catch (const std::exception&) {
      // Two columns of one header: not a column the CSV can give.
    }
  }
  return headers;
}

std::vector<std::pair<std::string, cells::Value>> BatchRunInputs(
    const BatchTable& table, const BatchRow& row, const std::vector<std::string>& headers) {
  std::vector<std::pair<std::string, cells::Value>> inputs;
  for (const std::string& header : headers)
    inputs.emplace_back(header, table.Value(row, *table.Column(header)));
  return inputs;
}

fs::path BatchCsvPath(const fs::path& workbook) {
  return BatchCompanionPath(workbook, "output", ".csv");
}

void WriteBatchCsv(const fs::path& path, const std::vector<ShardRow>& runs,
                   const fs::path& keep_earlier_as) {
  std::vector<std::string> inputs;
  for (const ShardRow& run : runs)
    if (!run.inputs.empty()) {
      for (const auto& [header, value] : run.inputs) inputs.push_back(header);
      break;
    }
  std::vector<std::string> header = inputs;
  for (const BatchField& field : kBatchColumns) header.push_back(field.name);
  std::vector<std::vector<cells::Value>> rows;
  rows.reserve(runs.size());
  for (const ShardRow& run : runs) {
    std::vector<cells::Value> line;
    line.reserve(header.size());
    for (const std::string& name : inputs) {
      cells::Value value;
      for (const auto& [held, cell] : run.inputs)
        if (held == name) value = cell;
      line.push_back(std::move(value));
    }
    line.insert(line.end(), run.fields.begin(), run.fields.end());
    rows.push_back(std::move(line));
  }
  WriteCsvFile(path, "the batch results", header, rows, keep_earlier_as);
}

}  // namespace corvatel
