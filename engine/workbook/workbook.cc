#include "engine/workbook/workbook.h"

#include <algorithm>
#include <cmath>

#include "engine/formula/parser.h"
#include "engine/workbook/impl.h"
#include "io/sheet_name.h"

namespace corvatel::engine {

Workbook::Workbook() : impl_(std::make_unique<Impl>(*this)) {}
Workbook::~Workbook() = default;

std::string Workbook::CellName(const CellAddress& cell) const {
  return impl_->sheets.CellName(cell);
}

int Workbook::AddSheet(const std::string& name) {
  if (FindSheet(name)) throw EngineError("the workbook has two sheets named " + name);
  return impl_->sheets.Add(name);
}

int Workbook::sheet_count() const { return impl_->sheets.size(); }
const std::string& Workbook::sheet_name(int sheet) const { return impl_->sheets.at(sheet).name; }

std::optional<int> Workbook::FindSheet(std::string_view name) const {
  return impl_->sheets.Find(name);
}

void Workbook::Impl::RequireCell(const CellAddress& cell) const {
  if (cell.sheet < 0 || cell.sheet >= sheets.size())
    throw EngineError("the workbook has no sheet number " + std::to_string(cell.sheet));
  if (cell.row < 1 || cell.row > cells::kMaxRows || cell.column < 1 ||
      cell.column > cells::kMaxColumns)
    throw EngineError("row " + std::to_string(cell.row) + ", column " +
                      std::to_string(cell.column) + " lies outside the sheet " +
                      sheets[cell.sheet].name);
}

int Workbook::SheetIndex(std::string_view name) const {
  if (auto index = FindSheet(name)) return *index;
  std::string known;
  for (const SheetCells& s : impl_->sheets) known += (known.empty() ? "" : ", ") + s.name;
  throw EngineError((impl_->file.empty() ? "" : impl_->file + ": ") + "the workbook has no sheet " +
                    std::string(name) + " (its sheets: " + known + ")");
}

void Workbook::SetCalcSettings(const CalcSettings& settings) {
  impl_->settings = settings;
  impl_->calc.AllDue();
}

void Workbook::SetNumberFormat(int sheet, int row, int column, std::string_view format_code) {
  impl_->RequireCell(CellAddress{sheet, row, column});
  impl_->displayed.Set(sheet, row, column, format_code);
  impl_->calc.AllDue();
}

void Workbook::SetHiddenRows(int sheet, std::vector<int> rows,
                             std::vector<cells::RangeAddress> filters) {
  impl_->calc.ComputeDeferred();
  SheetCells& cells = impl_->sheets.at(sheet);
  cells.hidden_rows = std::move(rows);
  cells.filters = std::move(filters);
  impl_->calc.AllDue();  // SUBTOTAL's results hang on them
}

int Workbook::Impl::AddFormula(int sheet, int row, int column, std::string_view text, int tree,
                               std::optional<Value> saved, int origin_row, int origin_column) {
  Slot& slot = sheets[sheet].At(row, column);
  if (slot.formula >= 0) RemoveFormula(slot.formula);
  int index = store.Add(sheet, row, column, text, tree, saved, origin_row, origin_column);
  FormulaDetail& detail = store.detail(index);
  for (const Area& area : detail.precedents) detail.range_ids.push_back(graph.Add(index, area));
  slot.formula = index;
  slot.value = saved ? *saved : Value();
  graph.Stale();
  calc.FormulaAdded();
  return index;
}

void Workbook::Impl::RemoveFormula(int formula) {
  store.Remove(formula);
  const FormulaCell& f = store.cell(formula);
  sheets[f.sheet].At(f.row, f.column).formula = -1;
  graph.Stale();
  calc.FormulaRemoved(CellAddress{f.sheet, f.row, f.column});
}

void Workbook::SetFormula(int sheet, int row, int column, std::string_view formula,
                          std::optional<Value> saved) {
  SetSharedFormula(sheet, row, column, formula, row, column, std::move(saved));
}

void Workbook::SetSharedFormula(int sheet, int row, int column, std::string_view formula,
                                int origin_row, int origin_column, std::optional<Value> saved) {
  CellAddress cell{sheet, row, column};
  impl_->RequireCell(cell);
  impl_->calc.ComputeDeferred();
  try {
    // Written for its first cell, the formula's relative references are offsets from there.
    int tree = impl_->store.AddTree(sheet, origin_row, origin_column, formula);
    int f = impl_->AddFormula(sheet, row, column, formula, tree, std::move(saved), row, column);
    impl_->store.detail(f).own_text = row == origin_row && column == origin_column;
  } catch (const ParseError& e) {
    throw EngineError(impl_->Where(cell, std::string(formula)) + ": " + e.what());
  } catch (const EngineError& e) {
    throw EngineError(impl_->Where(cell, std::string(formula)) + ": " + e.what());
  }
}

void Workbook::SetArrayFormula(int sheet, const cells::RangeAddress& range, std::string_view formula,
                               std::optional<Value> saved, bool spills) {
  CellAddress cell{sheet, range.first_row, range.first_column};
  impl_->RequireCell(cell);
  impl_->calc.ComputeDeferred();
  impl_->RequireCell(CellAddress{sheet, range.last_row, range.last_column});
  try {
    int tree = impl_->store.AddTree(sheet, range.first_row, range.first_column, formula);
    int group = impl_->store.AddArrayGroup(ArrayGroup{sheet, range, {}, spills});
    for (int row = range.first_row; row <= range.last_row; ++row) {
      for (int column = range.first_column; column <= range.last_column; ++column) {
        // Every cell of the range reads what the formula reads from its first cell.
        bool first = row == range.first_row && column == range.first_column;
        int f = impl_->AddFormula(sheet, row, column, formula, tree, first ? saved : std::nullopt,
                                  range.first_row, range.first_column);
        impl_->store.JoinArrayGroup(group, f);
        impl_->store.detail(f).own_text = false;
      }
    }
  } catch (const ParseError& e) {
    throw EngineError(impl_->Where(cell, std::string(formula)) + ": " + e.what());
  } catch (const EngineError& e) {
    throw EngineError(impl_->Where(cell, std::string(formula)) + ": " + e.what());
  }
}

void Workbook::SetUnknownNames(bool throw_unknown, std::vector<std::string> circular) {
  impl_->store.SetUnknownNames(throw_unknown, std::move(circular));
}

void Workbook::DefineName(const std::string& name, std::string_view formula, int sheet) {
  try {
    // Relative parts of a name are relative to A1, and so move with the cell that uses it. A
    // name may stand for a union without parentheses (Sheet1!$1:$1,Sheet1!$A:$A).
    int tree =
        impl_->store.AddTree(sheet < 0 ? 0 : sheet, 1, 1, "(" + std::string(formula) + ")", false);
    impl_->store.AddName(DefinedName{name, sheet, tree});
  } catch (const std::exception& e) {
    throw EngineError((impl_->file.empty() ? "" : impl_->file + ": ") + "the defined name " + name +
                      " =" + std::string(formula) + ": " + e.what());
  }
}

[[noreturn]] void Workbook::Impl::ThrowCannotRead(int formula) const {
  const FormulaCell& f = store.cell(formula);
  std::string why = store.Unable(formula);
  if (why.empty()) why = store.detail(formula).failure;
  throw EngineError(Where(CellAddress{f.sheet, f.row, f.column}, store.detail(formula).text) +
                    ": " + why);
}

bool Workbook::Impl::Readable(int formula) const {
  const FormulaCell& f = store.cell(formula);
  const Tree& tree = store.tree(f.tree);
  return tree.lacks.empty() && tree.refused.empty() && f.state != FormulaCell::State::kFailed;
}

Value Workbook::Get(int sheet, int row, int column) const {
  impl_->RequireCell(CellAddress{sheet, row, column});
  const Slot* slot = impl_->sheets[sheet].Find(row, column);
  if (!slot) return Value();
  if (slot->formula >= 0 && impl_->calc.has_deferred() &&
      impl_->store.cell(slot->formula).state == FormulaCell::State::kDirty) {
    impl_->calc.ComputeWithDue(slot->formula);
    slot = impl_->sheets[sheet].Find(row, column);
  }
  if (slot->formula >= 0 && !impl_->Readable(slot->formula)) impl_->ThrowCannotRead(slot->formula);
  if (slot->rich_value)
    throw EngineError((impl_->file.empty() ? "" : impl_->file + ": ") +
                      CellName(CellAddress{sheet, row, column}) + " " + kRichValueRefusal);
  return slot->value;
}

// The cells lie column by column; a count of each row's cells puts them in row order in one
// pass more. A formula written over with nothing leaves an empty slot, found by the formulas
// removed.
void Workbook::ForEachCell(
    int sheet,
    const std::function<void(int row, int column, const Value* value, bool formula)>& visit) const {
  impl_->calc.ComputeDeferred();
  const SheetCells& cells = impl_->sheets.at(sheet);
  std::vector<std::pair<int, int>> cleared;  // column, row
  for (const FormulaCell& f : impl_->store.cells()) {
    if (f.sheet != sheet || f.state != FormulaCell::State::kRemoved) continue;
    const Slot* slot = cells.Find(f.row, f.column);
    if (slot && slot->formula < 0 && slot->value.is_empty()) cleared.push_back({f.column, f.row});
  }
  std::sort(cleared.begin(), cleared.end());
  auto count = [&](auto take) {
    auto next = cleared.begin();
    for (size_t c = 0; c < cells.columns.size(); ++c) {
      const std::vector<Slot>& column = cells.columns[c];
      for (size_t r = 0; r < column.size(); ++r) {
        bool held = column[r].formula >= 0 || !column[r].value.is_empty();
        int at_column = static_cast<int>(c) + 1, at_row = static_cast<int>(r) + 1;
        while (next != cleared.end() && *next < std::pair(at_column, at_row)) ++next;
        if (held || (next != cleared.end() && *next == std::pair(at_column, at_row)))
          take(at_row, at_column);
      }
    }
  };
  std::vector<int> row_begin(cells.last_row + 2, 0);
  count([&](int row, int) { ++row_begin[row + 1]; });
  for (size_t r = 2; r < row_begin.size(); ++r) row_begin[r] += row_begin[r - 1];
  std::vector<int> columns(row_begin.back());
  count([&](int row, int column) { columns[row_begin[row]++] = column; });
  // row_begin[r] now ends row r's columns, which begin at row_begin[r - 1].
  for (int row = 1; row <= cells.last_row; ++row) {
    for (int k = row_begin[row - 1]; k < row_begin[row]; ++k) {
      const Slot& slot = cells.columns[columns[k] - 1][row - 1];
      const Value* value = &slot.value;
      if (slot.formula >= 0 && !impl_->Readable(slot.formula)) value = nullptr;
      visit(row, columns[k], value, slot.formula >= 0);
    }
  }
}

Value Workbook::Get(std::string_view sheet, int row, int column) const {
  return Get(SheetIndex(sheet), row, column);
}

namespace {

// Whether writing `value` over the constant in `slot` changes nothing a formula reads.
bool SameConstant(const Slot& slot, const Value& value) {
  return !slot.rich_value && slot.value == value &&
         (!value.is_number() || std::signbit(value.number()) == std::signbit(slot.value.number()));
}

}  // namespace

void Workbook::Set(int sheet, int row, int column, Value value) {
  impl_->RequireCell(CellAddress{sheet, row, column});
  try {
    impl_->calc.AsDisplayed(sheet, row, column, value);
  } catch (const CannotCompute& e) {
    throw EngineError((impl_->file.empty() ? "" : impl_->file + ": ") +
                      CellName(CellAddress{sheet, row, column}) + ": writing " + Describe(value) +
                      ": " + e.what());
  }
  Slot& slot = impl_->sheets.at(sheet).At(row, column);
  bool reached = true;  // what reads the cell marked for the next calculation
  if (slot.formula >= 0) {
    const FormulaCell& f = impl_->store.cell(slot.formula);
    if (f.array_group >= 0) {
      const cells::RangeAddress& r = impl_->store.array_group(f.array_group).range;
      throw EngineError(
          impl_->Where(CellAddress{sheet, row, column}, impl_->store.detail(slot.formula).text) +
          ": the cell is part of the array formula over " + r.ToA1() +
          ", which cannot be written in part");
    }
    int formula = slot.formula;
    if (impl_->calc.has_deferred()) impl_->calc.SettleReaders(sheet, row, column);
    impl_->RemoveFormula(formula);
  } else if (SameConstant(slot, value)) {
    return;  // the same constant again changes nothing a formula reads
  } else if (!impl_->calc.ReachFromSet(sheet, row, column)) {
    if (impl_->calc.has_deferred()) impl_->calc.SettleReaders(sheet, row, column);
    reached = false;
  }
  Slot& again = impl_->sheets[sheet].At(row, column);
  again.value = std::move(value);
  again.rich_value = false;
  impl_->calc.CellSet(CellAddress{sheet, row, column}, reached);
}

void Workbook::Set(std::string_view sheet, int row, int column, Value value) {
  Set(SheetIndex(sheet), row, column, std::move(value));
}

template <typename ValueAt>
bool Workbook::Impl::SetBlock(int sheet, const cells::RangeAddress& range, ValueAt value_at) {
  if (sheet < 0 || sheet >= sheets.size() || settings.precision_as_displayed) return false;
  if (range.first_row < 1 || range.first_row > range.last_row || range.last_row > cells::kMaxRows ||
      range.first_column < 1 || range.first_column > range.last_column ||
      range.last_column > cells::kMaxColumns)
    return false;
  SheetCells& cells = sheets[sheet];
  static const Slot kNothing;
  std::vector<bool> changed(static_cast<size_t>(range.rows()) * range.columns());
  size_t at = 0;
  for (int column = range.first_column; column <= range.last_column; ++column)
    for (int row = range.first_row; row <= range.last_row; ++row) {
      const Slot* slot = cells.Find(row, column);
      if (slot && slot->formula >= 0) return false;
      changed[at++] = !SameConstant(slot ? *slot : kNothing, value_at(row, column));
    }
  ChangedCells written(Area{sheet, range}, changed);
  bool reached = true;  // what reads the changed cells marked for the next calculation
  if (written.count() > 0 && !calc.ReachFromSet(written)) {
    if (calc.has_deferred()) calc.SettleReaders(written);
    reached = false;
  }
  // Every cell of the block is held from now on, as Set holds it, changed or not.
  at = 0;
  for (int column = range.first_column; column <= range.last_column; ++column) {
    cells.At(range.last_row, column);
    for (int row = range.first_row; row <= range.last_row; ++row) {
      Slot& slot = cells.At(row, column);
      if (!changed[at++]) continue;
      slot.value = value_at(row, column);
      slot.rich_value = false;
    }
  }
  if (written.count() > 0) calc.CellsSet(std::move(written), reached);
  return true;
}

void Workbook::SetBlock(int sheet, const cells::RangeAddress& range, std::vector<Value> values) {
  if (values.size() != static_cast<size_t>(range.rows()) * range.columns())
    throw EngineError("writing " + range.ToA1() + ": " + std::to_string(values.size()) +
                      " values for its " + std::to_string(range.rows() * range.columns()) +
                      " cells");
  auto value_at = [&](int row, int column) -> Value& {
    return values[static_cast<size_t>(row - range.first_row) * range.columns() +
                  (column - range.first_column)];
  };
  if (impl_->SetBlock(sheet, range, value_at)) return;
  for (int row = range.first_row; row <= range.last_row; ++row)
    for (int column = range.first_column; column <= range.last_column; ++column)
      Set(sheet, row, column, std::move(value_at(row, column)));
}

void Workbook::FillBlock(int sheet, const cells::RangeAddress& range, const Value& value) {
  if (impl_->SetBlock(sheet, range, [&](int, int) -> const Value& { return value; })) return;
  for (int row = range.first_row; row <= range.last_row; ++row)
    for (int column = range.first_column; column <= range.last_column; ++column)
      Set(sheet, row, column, value);
}

void Workbook::Calculate() { impl_->calc.Calculate(true); }

void Workbook::RecalculateAll() {
  impl_->calc.AllDue();
  impl_->calc.Calculate(false);
}

void Workbook::SetCalculateOnRead(bool on) { impl_->calc.SetOnRead(on); }

std::size_t Workbook::last_calculation_size() const { return impl_->calc.computed(); }

std::vector<FormulaReport> Workbook::CheckFormulas() {
  impl_->calc.CalculateAllForCheck();
  const FormulaStore& store = impl_->store;
  std::vector<FormulaReport> reports;
  for (int i = 0; i < store.size(); ++i) {
    const FormulaCell& f = store.cell(i);
    const FormulaDetail& detail = store.detail(i);
    if (f.state == FormulaCell::State::kRemoved) continue;
    FormulaReport report;
    report.cell = CellAddress{f.sheet, f.row, f.column};
    report.formula = detail.text;
    report.saved = detail.saved;
    const Tree& tree = store.tree(f.tree);
    if (!tree.lacks.empty()) {
      report.state = FormulaReport::State::kLacksFunction;
      report.detail = tree.lacks;
    } else if (!tree.refused.empty()) {
      report.state = FormulaReport::State::kRefusedReference;
      report.detail = tree.refused;
    } else if (f.state == FormulaCell::State::kFailed) {
      report.state = FormulaReport::State::kFailed;
      report.detail = detail.failure;
    } else {
      report.computed = impl_->sheets[f.sheet].At(f.row, f.column).value;
    }
    reports.push_back(std::move(report));
  }
  std::sort(reports.begin(), reports.end(),
            [](const FormulaReport& a, const FormulaReport& b) { return a.cell < b.cell; });
  return reports;
}

std::vector<CellAddress> Workbook::FeedingFormulas(const std::vector<CellAddress>& cells) const {
  std::vector<CellAddress> out;
  for (int f : impl_->graph.Feeding(cells)) {
    const FormulaCell& cell = impl_->store.cell(f);
    out.push_back(CellAddress{cell.sheet, cell.row, cell.column});
  }
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

std::vector<CellAddress> CellsOf(const FormulaStore& store, const std::vector<int>& formulas) {
  std::vector<CellAddress> out;
  for (int f : formulas) {
    const FormulaCell& cell = store.cell(f);
    out.push_back(CellAddress{cell.sheet, cell.row, cell.column});
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<CellAddress> Workbook::FormulasFeeding(const std::vector<Area>& ranges) const {
  for (const Area& area : ranges) impl_->RequireCell(CellAddress{area.sheet, 1, 1});
  return CellsOf(impl_->store, impl_->graph.FeedingAreas(ranges));
}

std::vector<CellAddress> Workbook::FormulasFedBy(const std::vector<CellAddress>& cells) const {
  std::vector<int> formulas;
  for (const CellAddress& cell : cells) {
    impl_->RequireCell(cell);
    if (const Slot* slot = impl_->sheets[cell.sheet].Find(cell.row, cell.column);
        slot && slot->formula >= 0)
      formulas.push_back(slot->formula);
  }
  return CellsOf(impl_->store, impl_->graph.FedBy(formulas));
}

// A constant's or a computed formula's value is read here; the calculation reads the rest.
const Value& Workbook::CellValue(int sheet, int row, int column) {
  static const Value kEmpty;
  const Slot* slot = impl_->sheets[sheet].Find(row, column);
  if (!slot) return kEmpty;
  if ((slot->formula < 0 && !slot->rich_value) ||
      (slot->formula >= 0 && impl_->store.cell(slot->formula).state == FormulaCell::State::kClean))
    return slot->value;
  return impl_->calc.Read(sheet, row, column);
}

SelectionMemo* Workbook::memo() { return impl_->calc.memo(); }
int Workbook::LastRow(int sheet) const { return impl_->sheets[sheet].last_row; }
int Workbook::LastColumn(int sheet) const { return impl_->sheets[sheet].last_column; }
const Node& Workbook::NameTree(int index) const {
  return impl_->store.tree(impl_->store.name(index).tree).root;
}
DateSystem Workbook::date_system() const { return impl_->settings.date_system; }

CellSource::RowState Workbook::RowShown(int sheet, int row) {
  const SheetCells& cells = impl_->sheets.at(sheet);
  if (!std::binary_search(cells.hidden_rows.begin(), cells.hidden_rows.end(), row))
    return RowState::kShown;
  // A filter hides rows of its range below its header; rows elsewhere were hidden by hand.
  for (const cells::RangeAddress& filter : cells.filters)
    if (row > filter.first_row && row <= filter.last_row) return RowState::kHiddenOrFiltered;
  return RowState::kHidden;
}

bool Workbook::IsSubtotalCell(int sheet, int row, int column) {
  const Slot* slot = impl_->sheets.at(sheet).Find(row, column);
  if (!slot || slot->formula < 0) return false;
  return impl_->store.tree(impl_->store.cell(slot->formula).tree).calls_subtotal;
}

bool Workbook::IsAggregateCell(int sheet, int row, int column) {
  const Slot* slot = impl_->sheets.at(sheet).Find(row, column);
  if (!slot || slot->formula < 0) return false;
  return impl_->store.tree(impl_->store.cell(slot->formula).tree).calls_aggregate;
}

int Workbook::FindSheetIndex(std::string_view name) { return FindSheet(name).value_or(-1); }

int Workbook::FindNameIndex(std::string_view name, int sheet) {
  return impl_->store.FindName(name, sheet, false);
}

// An array formula's range, dynamic (Excel's spill) or not: Excel's saved results give A1# the
// range of both (SUM(C2#) over C2:C5 of {=123}).
std::optional<cells::RangeAddress> Workbook::SpillRange(int sheet, int row, int column) {
  const Slot* slot = impl_->sheets.at(sheet).Find(row, column);
  if (!slot || slot->formula < 0) return std::nullopt;
  int group = impl_->store.cell(slot->formula).array_group;
  if (group < 0) return std::nullopt;
  const ArrayGroup& g = impl_->store.array_group(group);
  if (g.range.first_row != row || g.range.first_column != column) return std::nullopt;
  return g.range;
}

// https://support.microsoft.com/en-us/office/formulatext-function-0a786771-54fd-4ae2-96ee-09cda35439c8
// The text as the file stores it, with "=" before it and without the prefixes the file gives
// newer functions (_xlfn.) and their parameters (_xlpm.), outside the formula's texts.
std::optional<std::string> Workbook::FormulaText(int sheet, int row, int column) {
  const Slot* slot = impl_->sheets.at(sheet).Find(row, column);
  if (!slot || slot->formula < 0) return std::nullopt;
  const FormulaDetail& detail = impl_->store.detail(slot->formula);
  const CellAddress cell{sheet, row, column};
  if (!detail.own_text)
    throw CannotCompute("the engine does not compute the formula text of " + CellName(cell) +
                        ", whose file keeps only the text of its shared or array formula's "
                        "first cell");
  std::string out = "=";
  const std::string& text = detail.text;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted) {
      std::string_view rest = std::string_view(text).substr(i);
      if (rest.starts_with("_xlfn.SINGLE(") || rest.starts_with("_xlfn.ANCHORARRAY("))
        throw CannotCompute("the engine does not compute the formula text of " + CellName(cell) +
                            ", which Excel shows with @ or #");
      if (rest.starts_with("_xlfn.") || rest.starts_with("_xlws.") || rest.starts_with("_xlpm.")) {
        i += 5;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

int Workbook::SheetCount() { return sheet_count(); }

}  // namespace corvatel::engine
