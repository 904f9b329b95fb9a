#include "check/audit_host.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/formula/parser.h"
#include "engine/formula/tree.h"
#include "engine/workbook/workbook.h"
#include "io/xlsx_reader.h"

namespace corvatel {

namespace fs = std::filesystem;

bool AuditAgrees(const cells::Value& engine, const cells::Value& office) {
  if (engine.is_number() && office.is_number()) {
    double a = engine.number(), b = office.number();
    if (a == b) return true;
    double scale = std::max(std::fabs(a), std::fabs(b));
    return scale < 1e-12 || std::fabs(a - b) <= 1e-9 * scale;
  }
  // An office reads a formula's empty text as an empty cell.
  auto blank = [](const cells::Value& v) { return v.is_empty() || (v.is_text() && v.text().empty()); };
  if (blank(engine) && blank(office)) return true;
  return engine == office;
}

namespace {

std::string Shown(const cells::Value& value) { return cells::Describe(value); }

std::string CellText(const std::string& sheet, int row, int column) {
  return engine::SheetPrefix(sheet) + cells::RangeAddress::FromCorners(row, column, row, column).ToA1();
}

}  // namespace

class AuditingApplication::AuditSheet final : public host::Sheet {
 public:
  AuditSheet(AuditingApplication& audit, host::Sheet& engine, host::Workbook& office_book)
      : audit_(audit), engine_(engine), office_book_(office_book) {}
  const std::string& name() const override { return engine_.name(); }

 protected:
  host::Block DoRead(const cells::RangeAddress& range) override {
    host::Block block = engine_.Read(range);
    if (!audit_.comparing()) return block;
    host::Block office = Office().Read(range);
    for (size_t r = 0; r < block.size() && r < office.size(); ++r)
      for (size_t c = 0; c < block[r].size() && c < office[r].size(); ++c)
        if (!AuditAgrees(block[r][c], office[r][c]))
          audit_.Found({engine_.name(), range.first_row + static_cast<int>(r),
                        range.first_column + static_cast<int>(c), block[r][c], office[r][c],
                        range});
    return block;
  }
  void DoWrite(const cells::RangeAddress& range, const host::Block& block) override {
    engine_.Write(range, block);
    if (audit_.mirroring()) Office().Write(range, block);
  }
  void DoFill(const cells::RangeAddress& range, const cells::Value& value) override {
    engine_.Fill(range, value);
    if (audit_.mirroring()) Office().Fill(range, value);
  }

 private:
  host::Sheet& Office() {
    if (!office_) office_ = &office_book_.GetSheet(engine_.name());
    return *office_;
  }
  AuditingApplication& audit_;
  host::Sheet& engine_;
  host::Workbook& office_book_;
  host::Sheet* office_ = nullptr;
};

class AuditingApplication::AuditWorkbook final : public host::Workbook {
 public:
  AuditWorkbook(AuditingApplication& audit, host::Workbook& engine, host::Workbook& office)
      : audit_(audit), engine_(engine), office_(office) {}
  host::Sheet& GetSheet(const std::string& name) override {
    auto found = sheets_.find(name);
    if (found == sheets_.end())
      found = sheets_
                  .emplace(name, std::make_unique<AuditSheet>(audit_, engine_.GetSheet(name),
                                                              office_))
                  .first;
    return *found->second;
  }
  void RefreshAll() override {
    engine_.RefreshAll();
    if (audit_.mirroring()) office_.RefreshAll();
  }
  void Calculate() override {
    engine_.Calculate();
    if (audit_.mirroring()) office_.Calculate();
  }
  void HoldCalculation() override {
    engine_.HoldCalculation();
    if (audit_.mirroring()) {
      office_.HoldCalculation();
      office_held_ = true;
    }
  }
  void RestoreCalculation() override {
    engine_.RestoreCalculation();
    if (office_held_) {
      office_.RestoreCalculation();
      office_held_ = false;
    }
  }
  std::string FullName() override { return engine_.FullName(); }
  void SaveAs(const std::string& path) override { engine_.SaveAs(path); }
  void Close() override { engine_.Close(); }

  host::Workbook& office() { return office_; }

 private:
  AuditingApplication& audit_;
  host::Workbook& engine_;
  host::Workbook& office_;
  bool office_held_ = false;
  std::map<std::string, std::unique_ptr<AuditSheet>> sheets_;
};

AuditingApplication::AuditingApplication(host::Application& engine, host::Application& office,
                                         fs::path model, std::size_t every, std::ostream& console)
    : engine_(engine), office_(office), model_(std::move(model)), every_(std::max<std::size_t>(every, 1)),
      console_(console) {}

AuditingApplication::~AuditingApplication() = default;

host::Workbook& AuditingApplication::GetWorkbook(const std::string& file_name) {
  auto found = workbooks_.find(file_name);
  if (found == workbooks_.end())
    found = workbooks_
                .emplace(file_name, std::make_unique<AuditWorkbook>(
                                        *this, engine_.GetWorkbook(file_name),
                                        office_.GetWorkbook(file_name)))
                .first;
  return *found->second;
}

// The office is its launcher's, which ends it.
void AuditingApplication::Quit() { engine_.Quit(); }
std::string AuditingApplication::Describe() { return engine_.Describe(); }

bool AuditingApplication::Audits(std::size_t position) const { return position % every_ == 0; }

void AuditingApplication::Begin(const std::string& unit, bool compare) {
  unit_ = unit;
  mirroring_ = true;
  comparing_ = compare;
  first_.reset();
  differing_reads_ = 0;
}

void AuditingApplication::Found(Difference difference) {
  ++differing_reads_;
  if (!first_) first_ = std::move(difference);
}

std::string AuditingApplication::End() {
  bool compared = comparing_;
  mirroring_ = comparing_ = false;
  if (!compared) return "";
  ++audited_;
  if (!first_) return "equal";
  ++differences_;
  const Difference& read = *first_;
  std::string text = "the office's results differ from the program's own engine's in " +
                     std::to_string(differing_reads_) +
                     (differing_reads_ == 1 ? " value" : " values") + " the run read, first " +
                     CellText(read.sheet, read.row, read.column) + ": engine " +
                     Shown(read.engine) + ", office " + Shown(read.office);
  std::string formula;
  try {
    formula = FirstDifferingFormula(read);
  } catch (const std::exception& e) {
    formula = "(the formula cells could not be compared: " + std::string(e.what()) + ")";
  }
  if (!formula.empty())
    text += "; the first formula cell that differs, in the model as the run left it: " + formula;
  console_ << "Audit of " << unit_ << ": " << text << std::endl;
  return text;
}

std::string AuditingApplication::FirstDifferingFormula(const Difference& read) {
  // The model's structure: which formula cells feed which, whatever the run wrote.
  std::unique_ptr<engine::Workbook> graph = engine::Workbook::Open(model_);
  int sheet = graph->SheetIndex(read.sheet);
  std::vector<engine::CellAddress> feeding =
      graph->FormulasFeeding({engine::Area{sheet, read.read}});
  if (feeding.empty()) return "";
  // Both hosts' values of those cells, a block per sheet.
  if (workbooks_.empty()) return "";
  std::string file = workbooks_.begin()->first;  // the model, as the run opened it
  host::Workbook& book = GetWorkbook(file);
  host::Workbook& office = workbooks_.at(file)->office();
  std::map<engine::CellAddress, std::pair<cells::Value, cells::Value>> values;
  for (size_t i = 0; i < feeding.size();) {
    size_t end = i;
    cells::RangeAddress box{feeding[i].row, feeding[i].column, feeding[i].row, feeding[i].column};
    while (end < feeding.size() && feeding[end].sheet == feeding[i].sheet) {
      box.first_row = std::min(box.first_row, feeding[end].row);
      box.last_row = std::max(box.last_row, feeding[end].row);
      box.first_column = std::min(box.first_column, feeding[end].column);
      box.last_column = std::max(box.last_column, feeding[end].column);
      ++end;
    }
    const std::string& name = graph->sheet_name(feeding[i].sheet);
    bool was = comparing_;
    comparing_ = false;
    host::Block ours = book.GetSheet(name).Read(box);
    comparing_ = was;
    host::Block theirs = office.GetSheet(name).Read(box);
    for (size_t k = i; k < end; ++k) {
      size_t r = feeding[k].row - box.first_row, c = feeding[k].column - box.first_column;
      values[feeding[k]] = {ours[r][c], theirs[r][c]};
    }
    i = end;
  }
  std::set<engine::CellAddress> differing;
  for (const auto& [cell, pair] : values)
    if (!AuditAgrees(pair.first, pair.second)) differing.insert(cell);
  if (differing.empty()) return "";
  // Where the difference starts: a differing cell that no other differing cell feeds.
  engine::CellAddress start = *differing.begin();
  size_t tried = 0;
  for (const engine::CellAddress& cell : differing) {
    if (++tried > 200) break;
    std::vector<engine::CellAddress> feeds = graph->FormulasFeeding(
        {engine::Area{cell.sheet, {cell.row, cell.column, cell.row, cell.column}}});
    bool root = std::none_of(feeds.begin(), feeds.end(), [&](const engine::CellAddress& f) {
      return !(f == cell) && differing.count(f);
    });
    if (root) {
      start = cell;
      break;
    }
  }
  const std::string& name = graph->sheet_name(start.sheet);
  std::string formula;
  XlsxWorkbook(model_).ReadFormulas(name, [&](const XlsxFormulaCell& f) {
    if (f.row != start.row || f.column != start.column) return;
    if (f.shared_from.empty()) {
      formula = f.formula;
    } else {
      cells::RangeAddress first = cells::RangeAddress::Parse(f.shared_from);
      formula = engine::MovedFormulaText(f.formula, f.row - first.first_row,
                                         f.column - first.first_column);
    }
  });
  const auto& [ours, theirs] = values.at(start);
  std::string text = CellText(name, start.row, start.column);
  if (!formula.empty()) text += " (=" + formula + ")";
  text += ": engine " + Shown(ours) + ", office " + Shown(theirs);
  if (differing.size() > 1)
    text += " (" + std::to_string(differing.size()) +
            " formula cells feeding the value read differ)";
  return text;
}

}  // namespace corvatel
