// The workbook's inside: the parts Workbook owns and the few steps that change more than one of
// them (a formula added or removed). Shared by workbook.cc, open.cc and tables.cc; not for
// other callers.
#ifndef CORVATEL_ENGINE_WORKBOOK_IMPL_H_
#define CORVATEL_ENGINE_WORKBOOK_IMPL_H_

#include <optional>
#include <string>
#include <string_view>

#include "engine/workbook/calculation.h"
#include "engine/workbook/dependency_graph.h"
#include "engine/workbook/displayed_formats.h"
#include "engine/workbook/formula_store.h"
#include "engine/workbook/sheet_cells.h"
#include "engine/workbook/workbook.h"

namespace corvatel::engine {

struct Workbook::Impl {
  explicit Impl(Workbook& owner)
      : calc(CalculationParts{owner, file, sheets, store, graph, settings, displayed}) {}

  std::string file;  // for messages; empty for a workbook built in code
  CalcSettings settings;
  DisplayedFormats displayed;  // the cells' number formats, for precision as displayed
  Sheets sheets;
  FormulaStore store{sheets};
  DependencyGraph graph{sheets, store};
  Calculation calc;

  // Throws EngineError for a sheet number or a row or column outside the workbook's.
  void RequireCell(const CellAddress& cell) const;
  std::string Where(const CellAddress& cell, const std::string& formula) const {
    return sheets.Where(file, cell, formula);
  }
  // A formula of `tree` put in its cell, replacing the one there; its references placed from
  // `origin_row`, `origin_column` (an array formula's first cell; the formula's own otherwise).
  int AddFormula(int sheet, int row, int column, std::string_view text, int tree,
                 std::optional<Value> saved, int origin_row, int origin_column);
  void RemoveFormula(int formula);
  // Set over a block, cell by cell as `value_at(row, column)` gives the values, the readers of
  // the cells that change found once. False, having written nothing, where Set must write
  // each cell itself: a cell of the block holds a formula or lies outside the workbook, or
  // numbers are stored as displayed.
  template <typename ValueAt>
  bool SetBlock(int sheet, const cells::RangeAddress& range, ValueAt value_at);
  [[noreturn]] void ThrowCannotRead(int formula) const;
  // Whether the formula has a result to read: not one the engine cannot compute or failed.
  bool Readable(int formula) const;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_WORKBOOK_IMPL_H_
