#include "host/fake_workbook.h"

namespace corvatel::host {
namespace {

std::string FileNamePart(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void FakeSheet::Put(int row, int column, const cells::Value& value) {
  if (value.is_empty())
    cells_.erase(Key(row, column));
  else
    cells_[Key(row, column)] = value;
}

void FakeSheet::Set(std::string_view a1, const cells::Value& value) {
  cells::RangeAddress range = cells::RangeAddress::Parse(a1);
  for (int r = range.first_row; r <= range.last_row; ++r)
    for (int c = range.first_column; c <= range.last_column; ++c) Put(r, c, value);
}

void FakeSheet::SetBlock(std::string_view a1, const Block& block) {
  cells::RangeAddress corner = cells::RangeAddress::Parse(a1);
  for (size_t r = 0; r < block.size(); ++r)
    for (size_t c = 0; c < block[r].size(); ++c)
      Put(corner.first_row + static_cast<int>(r), corner.first_column + static_cast<int>(c),
          block[r][c]);
}

cells::Value FakeSheet::Get(int row, int column) const {
  auto it = cells_.find(Key(row, column));
  return it == cells_.end() ? cells::Value() : it->second;
}

cells::Value FakeSheet::Get(std::string_view a1) const {
  cells::RangeAddress range = cells::RangeAddress::Parse(a1);
  return Get(range.first_row, range.first_column);
}

Block FakeSheet::DoRead(const cells::RangeAddress& range) {
  log_->push_back("Read " + name_ + "!" + range.ToA1());
  Block block(range.rows(), std::vector<cells::Value>(range.columns()));
  for (int r = 0; r < range.rows(); ++r)
    for (int c = 0; c < range.columns(); ++c)
      block[r][c] = Get(range.first_row + r, range.first_column + c);
  return block;
}

void FakeSheet::DoWrite(const cells::RangeAddress& range, const Block& block) {
  log_->push_back("Write " + name_ + "!" + range.ToA1());
  for (int r = 0; r < range.rows(); ++r)
    for (int c = 0; c < range.columns(); ++c)
      Put(range.first_row + r, range.first_column + c, block[r][c]);
}

void FakeSheet::DoFill(const cells::RangeAddress& range, const cells::Value& value) {
  log_->push_back("Fill " + name_ + "!" + range.ToA1());
  for (int r = range.first_row; r <= range.last_row; ++r)
    for (int c = range.first_column; c <= range.last_column; ++c) Put(r, c, value);
}

FakeSheet& FakeWorkbook::AddSheet(const std::string& name) {
  auto& slot = sheets_[name];
  if (!slot) slot = std::make_unique<FakeSheet>(name, log_);
  return *slot;
}

FakeSheet& FakeWorkbook::sheet(const std::string& name) {
  auto it = sheets_.find(name);
  if (it == sheets_.end()) throw HostError("the fake workbook has no sheet \"" + name + "\"");
  return *it->second;
}

Sheet& FakeWorkbook::GetSheet(const std::string& name) {
  log_->push_back("Sheet " + name);
  auto it = sheets_.find(name);
  if (it == sheets_.end())
    throw HostError("the model workbook has no sheet \"" + name + "\"");
  return *it->second;
}

void FakeWorkbook::RefreshAll() {
  log_->push_back("RefreshAll");
  ++refresh_count_;
  if (on_refresh) on_refresh(*this);
}

void FakeWorkbook::Calculate() {
  log_->push_back("Calculate");
  ++refresh_count_;
  if (on_refresh) on_refresh(*this);
}

void FakeWorkbook::HoldCalculation() {
  log_->push_back("HoldCalculation");
  automatic_ = false;
}

void FakeWorkbook::RestoreCalculation() {
  log_->push_back("RestoreCalculation");
  automatic_ = true;
}

std::string FakeWorkbook::FullName() {
  log_->push_back("FullName");
  return full_name_;
}

void FakeWorkbook::SaveAs(const std::string& path) {
  log_->push_back("SaveAs " + path);
  saved_as_.push_back(path);
}

void FakeWorkbook::Close() {
  log_->push_back("Close");
  closed_ = true;
}

FakeWorkbook& FakeApplication::AddWorkbook(const std::string& full_name) {
  auto& slot = workbooks_[FileNamePart(full_name)];
  slot = std::make_unique<FakeWorkbook>(full_name, &log_);
  return *slot;
}

Workbook& FakeApplication::GetWorkbook(const std::string& file_name) {
  log_.push_back("Workbook " + file_name);
  auto it = workbooks_.find(file_name);
  if (it == workbooks_.end())
    throw HostError("no open workbook is named \"" + file_name + "\"");
  return *it->second;
}

std::string FakeApplication::Describe() {
  return "the recording test host";
}

void FakeApplication::Quit() {
  log_.push_back("Quit");
  quit_ = true;
}

}  // namespace corvatel::host
