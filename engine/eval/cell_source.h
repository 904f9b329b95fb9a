// What the evaluator reads of the workbook: CellSource, the cells (computed first when they are
// due), the sheets' extents, the defined names' trees and what NOW, RAND, SUBTOTAL and INDIRECT
// need to know. The workbook implements it; the tests implement it on cells in memory
// (test_cells_for_tests.h). And CannotCompute, which the evaluator and the sources throw where the
// engine does not compute a formula.
#ifndef CORVATEL_ENGINE_EVAL_CELL_SOURCE_H_
#define CORVATEL_ENGINE_EVAL_CELL_SOURCE_H_

#include <optional>
#include <string>
#include <string_view>

#include "cells/range_address.h"
#include "engine/formula/tree.h"
#include "engine/rules/date_serial.h"
#include "engine/value/engine_error.h"
#include "engine/value/value.h"

namespace corvatel::engine {

// Raised when a formula needs what the engine does not compute: a function it lacks, a kind of
// reference it refuses, or a cell that cannot be computed for either reason. The cell has no
// result then: the engine never guesses one. It is the engine's one refusal, EngineError,
// under the name the evaluation's code gives it.
using CannotCompute = EngineError;

struct SelectionMemo;  // selection_memo.h

class CellSource {
 public:
  virtual ~CellSource() = default;
  // The cell's value, computed first when it is a formula due in this calculation; empty
  // for a cell that holds nothing. The reference stays valid until the next Set. Throws
  // CannotCompute for a formula cell the engine cannot compute.
  virtual const Value& CellValue(int sheet, int row, int column) = 0;
  // The last row and column of the sheet that hold a constant or a formula (0 when none):
  // a range reaching beyond is empty there, so that A:A costs only the used cells.
  virtual int LastRow(int sheet) const = 0;
  virtual int LastColumn(int sheet) const = 0;
  // The tree of the defined name the workbook bound as `index`.
  virtual const Node& NameTree(int index) const = 0;
  virtual DateSystem date_system() const { return DateSystem::k1900; }

  // What NOW, TODAY, RAND and RANDBETWEEN read: the local date and time as a serial of the
  // workbook's date system, and a number evenly drawn from [0, 1). By default the system's
  // clock and a random source; tests fix them.
  virtual double Now();
  virtual double Random();

  // What SUBTOTAL needs of the workbook: whether a row is hidden and whether by a filter
  // (SUBTOTAL 1-11 leave out only rows a filter hides, 101-111 every hidden row), and whether a
  // cell's formula calls SUBTOTAL (SUBTOTAL leaves such cells out). kHiddenOrFiltered: hidden,
  // and the workbook cannot tell how. By default they throw CannotCompute, so that a workbook
  // that does not say stops SUBTOTAL rather than have it guess.
  enum class RowState { kShown, kHidden, kFiltered, kHiddenOrFiltered };
  virtual RowState RowShown(int sheet, int row);
  virtual bool IsSubtotalCell(int sheet, int row, int column);
  // Whether a cell's formula calls AGGREGATE, whose options 0-3 leave out such cells and
  // SUBTOTAL cells alike. By default it throws CannotCompute, as above.
  virtual bool IsAggregateCell(int sheet, int row, int column);

  // What INDIRECT needs: the index of the sheet a text names (without regard to case), and the
  // index (for NameTree) of the defined name a text names, as seen from `sheet`; -1 when there
  // is none. By default they throw CannotCompute, as above.
  virtual int FindSheetIndex(std::string_view name);
  virtual int FindNameIndex(std::string_view name, int sheet);

  // What FORMULATEXT, ISFORMULA, SHEET and SHEETS need: the formula of a cell as Excel shows it
  // ("=SUM(A1:A3)"; nullopt for a cell without one), and the number of sheets. By default they
  // throw CannotCompute, as above; so does FormulaText where the workbook does not hold the
  // cell's own text (a shared formula's other cells, an array formula).
  virtual std::optional<std::string> FormulaText(int sheet, int row, int column);
  virtual int SheetCount();

  // What the spill reference A1# (ANCHORARRAY) reads: the range the array formula whose first
  // cell is at row, column filled, a dynamic array formula's spill or an array formula's range;
  // nullopt when the cell is the first cell of no array formula (A1# is #REF! then). By default
  // it throws CannotCompute, as above.
  virtual std::optional<cells::RangeAddress> SpillRange(int sheet, int row, int column);

  // The calculation's memo, or nullptr when a cell may take more than one value within a
  // calculation (a circular reference iterated) or the source keeps none.
  virtual SelectionMemo* memo() { return nullptr; }
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_EVAL_CELL_SOURCE_H_
