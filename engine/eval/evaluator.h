// Evaluates a formula's tree for one cell, to Excel's rules: operators with Excel's coercions
// (texts that read as numbers and booleans take part in arithmetic; comparisons order numbers
// before texts before booleans, texts without regard to case; errors pass on, the left
// operand's first), implicit intersection where a single value is wanted from a range in an
// ordinary formula, and element-wise evaluation over arrays in array formulas and in the
// arguments that take arrays (SUMPRODUCT's). Functions come from the registry (functions.h);
// IF, IFERROR, CHOOSE and the like evaluate only the argument they choose.
//
// The evaluator reads cells through CellSource, which computes a cell first when it is due:
// it holds no state of its own beyond the cell it evaluates for.
#ifndef CORVATEL_ENGINE_EVAL_EVALUATOR_H_
#define CORVATEL_ENGINE_EVAL_EVALUATOR_H_

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/formula/tree.h"
#include "engine/eval/result.h"
#include "engine/rules/date_serial.h"
#include "engine/value/engine_error.h"
#include "engine/value/value.h"

namespace corvatel::engine {

// Raised when a formula needs what the engine does not compute: a function it lacks, a kind of
// reference it refuses, or a cell that cannot be computed for either reason. The cell has no
// result then: the engine never guesses one. It is the engine's one refusal, EngineError,
// under the name the evaluation's code gives it.
using CannotCompute = EngineError;

// What the calculations keep between formulas: for a criteria range and a criterion, the
// positions of the range's cells the criterion meets, which the SUMIFS of every month and
// period of a model would otherwise find again over the same 8,760 rows, year after year.
// Likewise, for a lookup range and a value, where an exact search finds the value in it (a grid
// of formulas looking up one key column). Valid while no cell of the area changes: the
// workbook drops an entry when a calculation starts that may change a cell of its area.
struct SelectionMemo {
  struct Matches {
    Area area;
    std::vector<int> positions;
  };
  std::unordered_map<std::string, Matches> matches;
};

// The start of a memo entry's key: what the entry keeps ('C' the cells a criterion meets, 'X'
// where an exact search finds a value) and the area it is about.
std::string MemoKey(char kind, const Area& area);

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

  // What INDIRECT needs: the index of the sheet a text names (without regard to case), and the
  // index (for NameTree) of the defined name a text names, as seen from `sheet`; -1 when there
  // is none. By default they throw CannotCompute, as above.
  virtual int FindSheetIndex(std::string_view name);
  virtual int FindNameIndex(std::string_view name, int sheet);

  // The calculation's memo, or nullptr when a cell may take more than one value within a
  // calculation (a circular reference iterated) or the source keeps none.
  virtual SelectionMemo* memo() { return nullptr; }
};

class Evaluator {
 public:
  // For the formula of the cell at `row`, `column` of `sheet`. `array_formula`: the cell
  // holds an array formula (t="array"), evaluated element-wise throughout.
  Evaluator(CellSource& cells, int sheet, int row, int column, bool array_formula = false)
      : cells_(cells), sheet_(sheet), row_(row), column_(column), array_formula_(array_formula) {}

  // The cell's result: a reference is read (by implicit intersection in an ordinary formula),
  // an empty cell read reads as 0. An array formula's result may be an array.
  Result EvaluateCell(const Node& root);

  // `array_mode`: references and arrays are taken element-wise rather than by implicit
  // intersection.
  Result Evaluate(const Node& node, bool array_mode);

  // One value of a result: a reference by implicit intersection with the formula's cell
  // (#VALUE! when the formula's row or column does not cross it), an array's top-left.
  Value Single(const Result& result);
  // A result as an array: a reference's cells (#VALUE! for more than one area).
  Result AsArray(Result result);

  CellSource& cells() { return cells_; }
  int sheet() const { return sheet_; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool array_formula() const { return array_formula_; }
  // Whether a range of more than one cell was read by implicit intersection with the formula's
  // cell (or failed to cross it): a result that depends on where the formula stands.
  bool intersected() const { return intersected_; }

 private:
  Result Operate(const Node& node, bool array_mode);
  Result CallFunction(const Node& node, bool array_mode);
  Result ReferenceOf(const Node& node);

  CellSource& cells_;
  int sheet_, row_, column_;
  bool array_formula_;
  bool intersected_ = false;
};

// The value of a binary operator on two single values (arithmetic, "&", comparisons).
Value ApplyOperator(Operator op, const Value& left, const Value& right);
// -x, +x, x%.
Value ApplyUnary(Operator op, const Value& operand);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_EVAL_EVALUATOR_H_
