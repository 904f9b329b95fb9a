// How a value is read where a formula needs a number, a boolean or a text, and how two values
// compare, as Excel's operators and functions read them: an empty cell is 0, "" or FALSE; a
// boolean is 1 or 0; a text is a number only when it reads as one (engine/rules'
// TextToNumber), otherwise #VALUE!; a number is written as Excel's General format writes it.
// And Grid, the one way functions read an argument that may be a range, an array or a value.
#ifndef CORVATEL_ENGINE_EVAL_COERCION_H_
#define CORVATEL_ENGINE_EVAL_COERCION_H_

#include <string>

#include "engine/eval/cell_source.h"
#include "engine/eval/result.h"
#include "engine/rules/number_or_error.h"
#include "engine/value/value.h"

namespace corvatel::engine {

// A number from a value, as arithmetic reads it; an error value gives that error.
NumberOrError ToNumber(const Value& value);

// A boolean, as IF and AND read one: a number is TRUE unless 0, "TRUE" and "FALSE" in any
// case are themselves, another text is #VALUE!. The result is a boolean or an error value.
Value ToBoolean(const Value& value);

// A text, as "&" writes it. REQUIRES: the value is no error.
std::string ToText(const Value& value);

// Excel's order for comparisons: numbers (and an empty cell, as 0) before texts (empty as "")
// before booleans (empty as FALSE); texts without regard to case; numbers to 15 significant
// digits. -1, 0 or 1. REQUIRES: neither value is an error.
int CompareValues(const Value& a, const Value& b);

// An argument as rows and columns of values: a single-area reference (read from the cells,
// which are computed as they are read), an array or one value.
class Grid {
 public:
  // `ok()` is false for a reference of more than one area.
  Grid(CellSource& cells, const Result& result);

  bool ok() const { return ok_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // The rows that may hold anything: a reference's rows up to the sheet's last used row.
  int used_rows() const { return used_rows_; }
  int used_columns() const { return used_columns_; }
  // REQUIRES: 0 <= row < rows(), 0 <= column < columns().
  const Value& at(int row, int column) const;
  bool is_reference() const { return area_ != nullptr; }
  // REQUIRES: is_reference().
  const Area& area() const { return *area_; }

 private:
  CellSource& cells_;
  const Area* area_ = nullptr;
  const Array* array_ = nullptr;
  const Value* value_ = nullptr;
  bool ok_ = true;
  int rows_ = 1, columns_ = 1, used_rows_ = 1, used_columns_ = 1;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_EVAL_COERCION_H_
