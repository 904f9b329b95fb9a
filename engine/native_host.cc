#include "engine/native_host.h"

#include <map>
#include <string>

#include "engine/workbook/model_copy.h"
#include "engine/workbook/workbook.h"
#include "io/zip_archive.h"

namespace corvatel::engine {
namespace {

namespace fs = std::filesystem;

// A cell's value as the office hosts give it: a boolean as 1 or 0 (the office's own number
// for it), an error as the text the spreadsheet shows.
cells::Value ToCellValue(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kEmpty:
      return {};
    case Value::Kind::kNumber:
      return value.number();
    case Value::Kind::kText:
      return value.text();
    case Value::Kind::kBoolean:
      return value.boolean() ? 1.0 : 0.0;
    case Value::Kind::kError:
      return std::string(ErrorText(value.error()));
  }
  return {};
}

Value FromCellValue(const cells::Value& value) {
  if (value.is_number()) return Value::Number(value.number());
  if (value.is_text()) return Value::Text(value.text());
  return Value();
}

class NativeSheet final : public host::Sheet {
 public:
  NativeSheet(Workbook& book, int index) : book_(book), index_(index) {}
  const std::string& name() const override { return book_.sheet_name(index_); }

 protected:
  host::Block DoRead(const cells::RangeAddress& range) override {
    host::Block block(range.rows(), std::vector<cells::Value>(range.columns()));
    Guard("Read", range, [&] {
      for (int r = 0; r < range.rows(); ++r)
        for (int c = 0; c < range.columns(); ++c)
          block[r][c] = ToCellValue(book_.Get(index_, range.first_row + r, range.first_column + c));
    });
    return block;
  }
  void DoWrite(const cells::RangeAddress& range, const host::Block& block) override {
    Guard("Write", range, [&] {
      std::vector<Value> values;
      values.reserve(static_cast<size_t>(range.rows()) * range.columns());
      for (int r = 0; r < range.rows(); ++r)
        for (int c = 0; c < range.columns(); ++c) values.push_back(FromCellValue(block[r][c]));
      book_.SetBlock(index_, range, std::move(values));
    });
  }
  void DoFill(const cells::RangeAddress& range, const cells::Value& value) override {
    Value filled = FromCellValue(value);
    Guard("Fill", range, [&] { book_.FillBlock(index_, range, filled); });
  }

 private:
  // The engine's refusals as the host's failures, naming the operation and the range.
  template <class F>
  void Guard(const char* operation, const cells::RangeAddress& range, F&& f) {
    try {
      f();
    } catch (const EngineError& e) {
      throw host::HostError(std::string(operation) + " " + name() + "!" + range.ToA1() + ": " +
                            e.what());
    }
  }

  Workbook& book_;
  int index_;
};

class NativeWorkbook final : public host::Workbook {
 public:
  NativeWorkbook(std::unique_ptr<engine::Workbook> book, fs::path file)
      : book_(std::move(book)), file_(std::move(file)) {
    // A run reads a few cells after each calculation: what feeds none of them waits until a
    // read, or the model copy, needs it.
    book_->SetCalculateOnRead(true);
  }

  host::Sheet& GetSheet(const std::string& name) override {
    std::optional<int> index = book_->FindSheet(name);
    if (!index)
      throw host::HostError("the workbook " + file_.filename().string() + " has no sheet \"" +
                            name + "\"");
    auto [at, added] = sheets_.try_emplace(*index, nullptr);
    if (added) at->second = std::make_unique<NativeSheet>(*book_, *index);
    return *at->second;
  }
  void RefreshAll() override { Guard("RefreshAll", [&] { book_->RecalculateAll(); }); }
  void Calculate() override { Guard("Calculate", [&] { book_->Calculate(); }); }
  // The engine computes only when asked: there is no automatic calculation to hold.
  void HoldCalculation() override {}
  void RestoreCalculation() override {}
  std::string FullName() override { return file_.string(); }
  // The copy is the model's own file with the engine's values, written whole or not at all;
  // a missing folder is made, as the office hosts make it.
  void SaveAs(const std::string& path) override {
    const std::string what = "saving " + file_.filename().string() + " as " + path;
    try {
      if (fs::path folder = fs::path(path).parent_path(); !folder.empty())
        fs::create_directories(folder);
      WriteModelCopy(*book_, file_, path);
    } catch (const std::exception& e) {
      throw host::HostError(what + ": " + e.what());
    }
  }
  void Close() override {}

 private:
  template <class F>
  void Guard(const char* operation, F&& f) {
    try {
      f();
    } catch (const EngineError& e) {
      throw host::HostError(std::string(operation) + " of " + file_.filename().string() + ": " +
                            e.what());
    }
  }

  std::unique_ptr<engine::Workbook> book_;
  fs::path file_;
  std::map<int, std::unique_ptr<NativeSheet>> sheets_;
};

class NativeApplication final : public host::Application {
 public:
  NativeApplication(std::unique_ptr<engine::Workbook> book, const fs::path& file)
      : name_(file.filename().string()), workbook_(std::move(book), file) {}

  host::Workbook& GetWorkbook(const std::string& file_name) override {
    if (file_name != name_)
      throw host::HostError("the program's own engine has " + name_ + " open, not " + file_name);
    return workbook_;
  }
  void Quit() override {}
  std::string Describe() override { return "the program's own formula engine"; }

 private:
  std::string name_;
  NativeWorkbook workbook_;
};

}  // namespace

std::unique_ptr<host::Application> OpenNativeApplication(const fs::path& model) {
  try {
    return std::make_unique<NativeApplication>(Workbook::Open(model), model);
  } catch (const EngineError& e) {
    throw host::HostError(e.what());
  } catch (const FileFormatError& e) {
    throw host::HostError(e.what());
  }
}

}  // namespace corvatel::engine
