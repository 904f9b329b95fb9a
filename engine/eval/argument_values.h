// How the worksheet functions that take lists of values (SUM, COUNT, AVERAGE, CONCAT, NPV...)
// read their arguments. Excel reads a reference or an array differently from a value typed as
// an argument: SUM skips the texts and booleans of a range but reads "2" and TRUE typed as its
// arguments as 2 and 1. A reference of several areas, (A1:B2,D4), is read area by area, each
// row by row; cells past the sheet's last used row or column are empty and are left out where an
// empty cell adds nothing.
//
// Also the refusal a function gives where Excel's result is not documented (an argument left
// empty in AVERAGE(1,)). The arguments of one number, integer, text or logical are read before
// the function runs (function_call.h).
#ifndef CORVATEL_ENGINE_EVAL_ARGUMENT_VALUES_H_
#define CORVATEL_ENGINE_EVAL_ARGUMENT_VALUES_H_

#include <optional>
#include <string>
#include <string_view>

#include "engine/eval/coercion.h"
#include "engine/eval/function_call.h"

namespace corvatel::engine {

// Throws CannotCompute naming the function and why its result cannot be known.
[[noreturn]] void Refuse(const Arguments& args, std::string_view why);

// A range argument (SUMIF's, DSUM's): one area of a reference; nullopt with `error` set for an
// error value (passed on) or several areas (#VALUE!). Excel takes only references there, so
// another value cannot come from a workbook Excel wrote: refused, naming `what` ("a range
// argument").
std::optional<Area> RangeArgument(Arguments& args, int index, std::optional<Error>& error,
                                  std::string_view what);

// Calls visit(const Value&) for every value of `result`: each area of a reference in turn, row
// by row; an array's elements; or the value itself. `include_unused`: cells past the sheet's
// last used row and column are visited too (as empty), as TEXTJOIN needs them; otherwise they are
// left out. Stops when visit returns false, and returns false then.
template <typename Visit>
bool ForEachValue(CellSource& cells, const Result& result, bool include_unused, Visit&& visit) {
  if (!result.is_reference()) {
    Grid grid(cells, result);
    for (int row = 0; row < grid.rows(); ++row)
      for (int column = 0; column < grid.columns(); ++column)
        if (!visit(grid.at(row, column))) return false;
    return true;
  }
  for (const Area& area : result.reference().areas) {
    Result one(Reference{{area}});  // the grid points into it
    Grid grid(cells, one);
    int rows = include_unused ? grid.rows() : grid.used_rows();
    int columns = include_unused ? grid.columns() : grid.used_columns();
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; ++column)
        if (!visit(grid.at(row, column))) return false;
  }
  return true;
}

// The numbers SUM, AVERAGE, MIN, MAX and PRODUCT read from arguments `first` on: of a
// reference or an array, its numbers (texts, booleans and empty cells skipped); of a value
// typed as an argument, that value read as a number (a boolean as 1 or 0, a text that reads as
// a number as that number, another text #VALUE!). Calls on_number(double) for each; the first
// error value met is the result. An argument left empty is refused unless `skip_missing`
// (SUM, where it would add nothing).
// https://support.microsoft.com/en-us/office/sum-function-043e1c7d-7726-4e80-8f32-07b23e057f89
template <typename OnNumber>
std::optional<Error> ForEachNumber(Arguments& args, int first, bool skip_missing,
                                   OnNumber&& on_number) {
  for (int i = first; i < args.count(); ++i) {
    if (args.missing(i)) {
      if (skip_missing) continue;
      Refuse(args, "an argument left empty, whose reading Excel does not document");
    }
    Result r = args.Get(i);
    if (r.is_value()) {
      NumberOrError n = ToNumber(r.value());
      if (!n.ok()) return n.error();
      on_number(n.number());
      continue;
    }
    std::optional<Error> error;
    ForEachValue(args.cells(), r, false, [&](const Value& v) {
      if (v.is_error()) {
        error = v.error();
        return false;
      }
      if (v.is_number()) on_number(v.number());
      return true;
    });
    if (error) return error;
  }
  return std::nullopt;
}

// Whether the argument is written but left empty, as the last one of VLOOKUP(x,t,2,).
inline bool LeftEmpty(const Arguments& args, int index) {
  return index < args.count() && args.missing(index);
}

// The value of a call that returns a number: #NUM! for one that is not finite, never -0.
Value NumberValue(double number);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_EVAL_ARGUMENT_VALUES_H_
