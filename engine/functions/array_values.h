// How the dynamic array functions (reference.cc's TRANSPOSE, TAKE, FILTER...; arrays.cc's SORT,
// UNIQUE...) read their array and make their result: the argument as values (a range's empty
// cells stay empty until the result is made, where they are 0, as a dynamic array shows a
// reference to an empty cell), and an array, which a spilling formula spreads over its range.
#ifndef CORVATEL_ENGINE_FUNCTIONS_ARRAY_VALUES_H_
#define CORVATEL_ENGINE_FUNCTIONS_ARRAY_VALUES_H_

#include <optional>

#include "cells/range_address.h"
#include "engine/eval/function_call.h"

namespace corvatel::engine {

// More cells than this in one array are refused (two whole columns), as the evaluator does.
constexpr long long kMostCells = 2LL * cells::kMaxRows;

// An argument's values, or the error that is its result.
struct Values {
  Array array;
  std::optional<Error> error;
};

// The argument's values; #VALUE! for a reference of more than one area. Refuses an array of
// more than kMostCells.
Values ReadValues(Arguments& args, int index);

// Reads the typed arguments from `first` to `last` that are given and not left empty, after the
// array before them.
std::optional<Error> TakeGiven(Arguments& args, int first, int last);

// The result: empty cells as 0, one value alone as itself.
Result Made(Array a);

Array Sized(int rows, int columns, const Value& fill);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_FUNCTIONS_ARRAY_VALUES_H_
