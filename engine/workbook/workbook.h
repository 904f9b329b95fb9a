// A workbook computed by the program's own engine: its sheets of constants and formulas, its
// defined names and calculation settings, loaded from an xlsx/xlsm file (or built in code), and
// computed to Excel's rules without an office. Rows and columns count from 1.
//
// Set marks a cell changed; Calculate then computes the formulas that depend on the cells set
// since the last calculation, and every volatile formula (OFFSET, NOW, ...) with what depends on
// it, each after the formulas it reads. RecalculateAll computes every formula. Calculating on
// read (SetCalculateOnRead), as the program's runs do, Calculate only marks them due and a
// read computes what it needs of them. A circular
// reference is iterated as Excel iterates it when the file's settings ask for it, and is an
// error naming its cells otherwise.
//
// A formula with a function the engine lacks, or a kind of reference it refuses (3-D, another
// workbook, a table or a table's column the workbook lacks), loads, marked as one the engine
// cannot compute; reading it, or a formula that reads it, throws EngineError naming the cell and
// the reason. The engine never guesses a value.
//
// A structured reference (Tariffs[kWh], Tariffs[[#This Row],[kWh]]) is bound to the area of
// its table when its formula is added, and is from then on an ordinary reference: followed for
// changes, read by implicit intersection, taken by OFFSET, ROWS and SUM alike.
//
// With "precision as displayed" every number a formula computes is rounded as its cell's number
// format shows it before anything reads it; a result the format leaves open (a time of day
// under a date format) fails its cell, naming the format. The constants of a loaded file are
// taken as Excel stored them.
#ifndef CORVATEL_ENGINE_WORKBOOK_WORKBOOK_H_
#define CORVATEL_ENGINE_WORKBOOK_WORKBOOK_H_

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/eval/evaluator.h"
#include "engine/formula/tree.h"
#include "engine/value/engine_error.h"
#include "engine/value/value.h"
#include "cells/range_address.h"

namespace corvatel {
struct XlsxFormulaCell;
}

namespace corvatel::engine {

// What the engine cannot do for a workbook throws EngineError (engine/value/engine_error.h):
// every message names the file or the cell (Sheet!C5), the formula and what is wrong.

struct CellAddress {
  int sheet = 0, row = 0, column = 0;
  bool operator==(const CellAddress&) const = default;
  auto operator<=>(const CellAddress&) const = default;
};

// Excel's iteration of circular references (workbook.xml calcPr).
struct CalcSettings {
  bool iterate = false;
  int iterate_count = 100;
  double iterate_delta = 0.001;
  DateSystem date_system = DateSystem::k1900;
  // "Precision as displayed" (calcPr fullPrecision="0"): a number a formula computes, or a
  // program writes, is stored as its cell's number format (SetNumberFormat) shows it.
  bool precision_as_displayed = false;
};

// A formula cell for the check before a run: what the file saved, what the engine computes.
struct FormulaReport {
  enum class State { kComputed, kLacksFunction, kRefusedReference, kFailed };
  CellAddress cell;
  std::string formula;            // as the file has it, without "="
  std::optional<Value> saved;     // nullopt: saved without a result
  std::optional<Value> computed;  // nullopt: not computed (see state and detail)
  State state = State::kComputed;
  // kLacksFunction: the function's name; kRefusedReference: the reference as written;
  // kFailed: why (it reads a cell the engine cannot compute, a circular reference).
  std::string detail;
};

class Workbook : private CellSource {
 public:
  // An empty workbook, for building in code.
  Workbook();
  ~Workbook() override;
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  // Loads every sheet's constants and formulas, the defined names and the calculation
  // settings. Throws EngineError naming the file (and the sheet, cell and formula) for a
  // file that cannot be read, a formula that cannot be parsed, a reference to a sheet or a
  // name the workbook lacks. Formula cells hold their saved results until the first
  // calculation, which computes every formula.
  static std::unique_ptr<Workbook> Open(const std::filesystem::path& file);
  // The same with the file's formula cells as the caller read them, so that one who needs them
  // too (the model check) reads them once: `formulas(sheet, add)` calls `add` with each formula
  // cell of the file's sheet `sheet` (from 0, in the file's order), as XlsxWorkbook::ReadFormulas
  // gives them.
  using FormulaCells = std::function<void(
      int sheet, const std::function<void(const XlsxFormulaCell&)>& add)>;
  static std::unique_ptr<Workbook> Open(const std::filesystem::path& file,
                                        const FormulaCells& formulas);

  // Building: sheets, then cells, names and formulas. A formula is given without "=". Throws
  // EngineError naming the cell as Open does.
  int AddSheet(const std::string& name);
  void SetFormula(int sheet, int row, int column, std::string_view formula,
                  std::optional<Value> saved = std::nullopt);
  // A formula written for `origin` (a shared formula's first cell), placed at row, column.
  void SetSharedFormula(int sheet, int row, int column, std::string_view formula, int origin_row,
                        int origin_column, std::optional<Value> saved = std::nullopt);
  // An array formula over `range` (t="array"): one result array spread over the range.
  // `saved`: the first cell's saved result. `spills`: a dynamic array formula, which Excel
  // spills over as many cells as its result has; the engine computes it over the range it
  // filled when saved, and refuses it (naming it) when the result no longer has that shape.
  void SetArrayFormula(int sheet, const cells::RangeAddress& range, std::string_view formula,
                       std::optional<Value> saved = std::nullopt, bool spills = false);
  // A defined name; `sheet` -1 for a workbook-wide one, otherwise a sheet's own.
  void DefineName(const std::string& name, std::string_view formula, int sheet = -1);
  // What a name the workbook does not define does in the formulas and names set from now on:
  // #NAME? where read, as Excel computes it (the default); an EngineError when `throw_unknown`
  // (while a file's names are defined, some through names that come later); or, for the names
  // in `circular` (defined through each other), the formula refused where read.
  void SetUnknownNames(bool throw_unknown, std::vector<std::string> circular = {});
  void SetCalcSettings(const CalcSettings& settings);
  // The cell's number format code, which "precision as displayed" rounds its numbers to; a
  // cell without one is General, which keeps them whole.
  void SetNumberFormat(int sheet, int row, int column, std::string_view format_code);
  // A table (an Excel "ListObject") over `range` of the sheet, header and totals rows included,
  // its columns named left to right. Formulas name it by `name` (its display name) and its
  // columns by theirs, without regard to case. Throws EngineError for a name another table has,
  // or columns or rows that do not fit the range.
  // REQUIRES: before the formulas and names that name the table.
  void AddTable(int sheet, const std::string& name, const cells::RangeAddress& range,
                std::vector<std::string> columns, int header_rows = 1, int totals_rows = 0);
  // The sheet's rows marked hidden, ascending, and the ranges its autofilters apply to: a
  // hidden row below a filter's header may be one the filter hid, which SUBTOTAL 1-11 leave
  // out, and the others were hidden by hand.
  void SetHiddenRows(int sheet, std::vector<int> rows,
                     std::vector<cells::RangeAddress> filters = {});

  int sheet_count() const;
  const std::string& sheet_name(int sheet) const;
  // The sheet of that name in any case; nullopt when there is none.
  std::optional<int> FindSheet(std::string_view name) const;
  // The same, throwing EngineError naming the sheet and the workbook's sheets.
  int SheetIndex(std::string_view name) const;

  // The cell's value: for a formula, its last computed result (its saved one before the first
  // calculation); 0 is never given for an empty cell, which is empty. Throws EngineError
  // naming the cell and the reason for a formula the engine cannot compute.
  Value Get(int sheet, int row, int column) const;
  Value Get(std::string_view sheet, int row, int column) const;
  // Every cell of the sheet that holds a constant or a formula, or held a formula that Set
  // replaced with nothing, in row order and within a row in column order: visit(row, column,
  // value, formula), `value` being a formula's last result (its saved one before the first
  // calculation), nullptr for a formula the engine cannot compute. Takes time in the cells held
  // and the sheet's rows, not in its area.
  void ForEachCell(int sheet,
                   const std::function<void(int row, int column, const Value* value, bool formula)>&
                       visit) const;

  // Writes a constant; a formula there becomes that constant, as when a program writes over
  // it in the office. With precision as displayed a number is stored as the cell's format shows
  // it. Throws EngineError for a cell of an array formula, and for a number whose stored value
  // the cell's format leaves open (precision as displayed under a date format).
  void Set(int sheet, int row, int column, Value value);
  void Set(std::string_view sheet, int row, int column, Value value);
  // Set over a block of the sheet, `values` row by row, as if each cell were set in turn, but
  // what reads the cells the block changes is found once for the block (a cell given the value
  // it holds changes nothing, as with Set). REQUIRES: values.size() == range.rows() *
  // range.columns().
  void SetBlock(int sheet, const cells::RangeAddress& range, std::vector<Value> values);
  // The same with one value in every cell of the block.
  void FillBlock(int sheet, const cells::RangeAddress& range, const Value& value);

  // Computes what depends on the cells set since the last calculation, and the volatile
  // formulas. Throws EngineError for a circular reference when the settings do not iterate.
  void Calculate();
  // Computes every formula.
  void RecalculateAll();
  // With `on` Calculate only marks what is due (computing the volatile formulas, whose
  // references may move, at once) and a due formula is computed when Get reads it or a formula
  // it feeds, or when ForEachCell visits the cells; a formula nothing reads before the next
  // calculation is never computed. What Get gives is the same as after an eager Calculate: a
  // cell set after a calculation first has the due formulas reading it computed from the
  // values that calculation saw. A workbook with a circular reference, or iterating, calculates
  // eagerly whatever is asked. Off by default.
  void SetCalculateOnRead(bool on);
  // How many formulas the last calculation computed (array formulas count each cell), and,
  // calculating on read, the reads since.
  std::size_t last_calculation_size() const;

  // RecalculateAll for the check before a run: never throws for a cell it cannot compute, but
  // reports each formula cell in sheet, row, column order with its saved and computed results.
  std::vector<FormulaReport> CheckFormulas();
  // The formula cells that feed any of `cells` through any number of formulas, in sheet, row,
  // column order (a cell of `cells` is in it only when it feeds another).
  std::vector<CellAddress> FeedingFormulas(const std::vector<CellAddress>& cells) const;
  // The formula cells inside `ranges` and those that feed them through any number of formulas,
  // in sheet, row, column order. Formulas feed through every reference the engine follows for
  // changes: defined names' and tables' included.
  std::vector<CellAddress> FormulasFeeding(const std::vector<Area>& ranges) const;
  // The formula cells of `cells` and those they feed through any number of formulas, in sheet,
  // row, column order; a cell of `cells` that holds no formula is left out.
  std::vector<CellAddress> FormulasFedBy(const std::vector<CellAddress>& cells) const;

  // "Inputs!C8".
  std::string CellName(const CellAddress& cell) const;

 private:
  struct Impl;
  // CellSource, for the evaluator.
  const Value& CellValue(int sheet, int row, int column) override;
  SelectionMemo* memo() override;
  int LastRow(int sheet) const override;
  int LastColumn(int sheet) const override;
  const Node& NameTree(int index) const override;
  DateSystem date_system() const override;
  RowState RowShown(int sheet, int row) override;
  bool IsSubtotalCell(int sheet, int row, int column) override;
  bool IsAggregateCell(int sheet, int row, int column) override;
  int FindSheetIndex(std::string_view name) override;
  int FindNameIndex(std::string_view name, int sheet) override;
  std::optional<std::string> FormulaText(int sheet, int row, int column) override;
  int SheetCount() override;
  std::optional<cells::RangeAddress> SpillRange(int sheet, int row, int column) override;

  friend struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_WORKBOOK_WORKBOOK_H_
