// An in-memory spreadsheet host for tests. Sheets hold cells; reads answer from them, writes
// change them, and every host call is recorded in order ("Read Inputs!C5", "Fill
// HourlyProfile!H6:I8765", "RefreshAll", ...) so tests can assert the workbook traffic.
// Set() and Get() arrange and inspect cells without being recorded.
#ifndef CORVATEL_HOST_FAKE_WORKBOOK_H_
#define CORVATEL_HOST_FAKE_WORKBOOK_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/model_workbook.h"

namespace corvatel::host {

using CallLog = std::vector<std::string>;

class FakeSheet : public Sheet {
 public:
  FakeSheet(std::string name, CallLog* log) : name_(std::move(name)), log_(log) {}
  const std::string& name() const override { return name_; }

  void Set(std::string_view a1, const cells::Value& value);
  // Places a block with its top-left corner at the cell `a1`.
  void SetBlock(std::string_view a1, const Block& block);
  cells::Value Get(std::string_view a1) const;
  cells::Value Get(int row, int column) const;

 protected:
  Block DoRead(const cells::RangeAddress& range) override;
  void DoWrite(const cells::RangeAddress& range, const Block& block) override;
  void DoFill(const cells::RangeAddress& range, const cells::Value& value) override;

 private:
  void Put(int row, int column, const cells::Value& value);
  static int64_t Key(int row, int column) { return int64_t{row} * (cells::kMaxColumns + 1) + column; }

  std::string name_;
  CallLog* log_;
  std::unordered_map<int64_t, cells::Value> cells_;
};

class FakeWorkbook : public Workbook {
 public:
  FakeWorkbook(std::string full_name, CallLog* log) : full_name_(std::move(full_name)), log_(log) {}

  FakeSheet& AddSheet(const std::string& name);
  // Unrecorded access for arranging and inspecting; throws if the sheet is missing.
  FakeSheet& sheet(const std::string& name);

  // Runs on every RefreshAll and Calculate: a stand-in for the workbook's formulas.
  std::function<void(FakeWorkbook&)> on_refresh;
  // RefreshAll and Calculate calls so far.
  int refresh_count() const { return refresh_count_; }
  // False between HoldCalculation and RestoreCalculation.
  bool automatic_calculation() const { return automatic_; }
  bool closed() const { return closed_; }
  const std::vector<std::string>& saved_as() const { return saved_as_; }

  Sheet& GetSheet(const std::string& name) override;
  void RefreshAll() override;
  void Calculate() override;
  void HoldCalculation() override;
  void RestoreCalculation() override;
  std::string FullName() override;
  void SaveAs(const std::string& path) override;
  void Close() override;

 private:
  std::string full_name_;
  CallLog* log_;
  std::map<std::string, std::unique_ptr<FakeSheet>> sheets_;
  int refresh_count_ = 0;
  bool automatic_ = true;
  bool closed_ = false;
  std::vector<std::string> saved_as_;
};

class FakeApplication : public Application {
 public:
  // `full_name` is the path the workbook reports; its file name part is what GetWorkbook finds.
  FakeWorkbook& AddWorkbook(const std::string& full_name);

  Workbook& GetWorkbook(const std::string& file_name) override;
  void Quit() override;
  std::string Describe() override;

  const CallLog& calls() const { return log_; }
  void ClearCalls() { log_.clear(); }
  bool quit() const { return quit_; }

 private:
  CallLog log_;
  std::map<std::string, std::unique_ptr<FakeWorkbook>> workbooks_;
  bool quit_ = false;
};

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_FAKE_WORKBOOK_H_
