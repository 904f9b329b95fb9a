// SORT, SORTBY, UNIQUE and TRIMRANGE: the dynamic array functions that order, deduplicate or
// trim an array (array_values.h reads them and makes their result).
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/array_values.h"
#include "engine/functions/registry.h"

namespace corvatel::engine {

namespace {

// Excel's sort order, as its saved results of SORT and SORTBY show it: numbers, then texts
// (without regard to case), then FALSE and TRUE, then errors (by their code: #NULL!, #DIV/0!,
// #VALUE!, #REF!, #NAME?, #NUM!, #N/A), each reversed in a descending sort; empty cells last in
// both. Equal values keep their order (the sort is stable).
int KindRank(const Value& v) {
  if (v.is_number()) return 0;
  if (v.is_text()) return 1;
  if (v.is_boolean()) return 2;
  return 3;  // an error
}
int CompareForSort(const Value& a, const Value& b, bool descending) {
  if (a.is_empty() || b.is_empty()) return a.is_empty() - b.is_empty();
  int c;
  if (KindRank(a) != KindRank(b))
    c = KindRank(a) < KindRank(b) ? -1 : 1;
  else if (a.is_error())
    c = a.error() == b.error() ? 0 : (a.error() < b.error() ? -1 : 1);
  else
    c = CompareValues(a, b);
  return descending ? -c : c;
}

// One key of a sort: the values, one for each row (or column) sorted, and the order.
struct SortKey {
  std::vector<Value> values;
  bool descending = false;
};

// Where the saved results leave the order open, the sort is refused: a key with both TRUE or
// FALSE and errors (no saved result orders the two kinds).
void RequireKnownOrder(Arguments& args, const SortKey& key) {
  bool booleans = false, errors = false;
  for (const Value& v : key.values) booleans |= v.is_boolean(), errors |= v.is_error();
  if (booleans && errors) Refuse(args, "a sort key with both logical values and errors");
}

// The positions 0..count-1 in the order the keys give, stable.
std::vector<int> SortedOrder(int count, const std::vector<SortKey>& keys) {
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
    for (const SortKey& key : keys) {
      int c = CompareForSort(key.values[x], key.values[y], key.descending);
      if (c != 0) return c < 0;
    }
    return false;
  });
  return order;
}

// The rows (or, `by_column`, the columns) of `a` in `order`.
Array Reordered(const Array& a, const std::vector<int>& order, bool by_column) {
  Array out = Sized(a.rows, a.columns, Value());
  for (int k = 0; k < static_cast<int>(order.size()); ++k)
    for (int m = 0; m < (by_column ? a.rows : a.columns); ++m) {
      if (by_column)
        out.values[m * a.columns + k] = a.at(m, order[k]);
      else
        out.values[k * a.columns + m] = a.at(order[k], m);
    }
  return out;
}

// The whole numbers of an argument (SORT's sort_index and sort_order, SORTBY's sort_order), or
// the error that is its result; `fallback` when it is left out or empty.
struct Numbers {
  std::vector<long> values;
  std::optional<Error> error;
};
Numbers ReadNumbers(Arguments& args, int index, long fallback) {
  if (index >= args.count() || args.missing(index)) return {{fallback}, std::nullopt};
  Values in = ReadValues(args, index);
  if (in.error) return {{}, in.error};
  Numbers out;
  for (const Value& v : in.array.values) {
    NumberOrError n = ToNumber(v);
    if (!n.ok()) return {{}, n.error()};
    out.values.push_back(static_cast<long>(std::trunc(n.number())));
  }
  return out;
}

// A sort_order: 1 ascending, -1 descending, else #VALUE!.
std::optional<Error> Descending(long order, bool& descending) {
  if (order != 1 && order != -1) return Error::kValue;
  descending = order == -1;
  return std::nullopt;
}

// https://support.microsoft.com/en-us/office/sort-function-22f63bd0-ccc8-492f-953d-c20e8e44b86c
// sort_index and sort_order may be arrays of as many keys (the first key first); a sort_index
// beyond the array's columns (rows, by_col) is #VALUE!.
Result Sort(Arguments& args) {
  Values in = ReadValues(args, 0);
  if (in.error) return Result::Err(*in.error);
  Numbers indices = ReadNumbers(args, 1, 1);
  if (indices.error) return Result::Err(*indices.error);
  Numbers orders = ReadNumbers(args, 2, 1);
  if (orders.error) return Result::Err(*orders.error);
  if (auto e = TakeGiven(args, 3, 3)) return Result::Err(*e);
  bool by_column = args.count() > 3 && !args.missing(3) && args.logical(3);
  const Array& a = in.array;
  if (orders.values.size() != 1 && orders.values.size() != indices.values.size())
    return Result::Err(Error::kValue);
  int count = by_column ? a.columns : a.rows, across = by_column ? a.rows : a.columns;
  std::vector<SortKey> keys;
  for (std::size_t k = 0; k < indices.values.size(); ++k) {
    long index = indices.values[k];
    if (index < 1 || index > across) return Result::Err(Error::kValue);
    SortKey key;
    if (auto e = Descending(orders.values[orders.values.size() == 1 ? 0 : k], key.descending))
      return Result::Err(*e);
    for (int i = 0; i < count; ++i)
      key.values.push_back(by_column ? a.at(static_cast<int>(index) - 1, i)
                                     : a.at(i, static_cast<int>(index) - 1));
    RequireKnownOrder(args, key);
    keys.push_back(std::move(key));
  }
  return Made(Reordered(a, SortedOrder(count, keys), by_column));
}

// https://support.microsoft.com/en-us/office/sortby-function-cd2d7a62-1b93-435c-b561-d6a35134f28f
// Each by_array is one row or one column as long as the array is tall (it sorts the rows) or
// wide (the columns), all alike; #VALUE! otherwise.
Result SortBy(Arguments& args) {
  Values in = ReadValues(args, 0);
  if (in.error) return Result::Err(*in.error);
  const Array& a = in.array;
  std::vector<SortKey> keys;
  int by_column = -1;  // not known until the first by_array
  for (int i = 1; i < args.count(); i += 2) {
    if (args.missing(i)) return Result::Err(Error::kValue);
    Values by = ReadValues(args, i);
    if (by.error) return Result::Err(*by.error);
    const Array& b = by.array;
    int vertical;
    if (b.columns == 1 && b.rows == a.rows)
      vertical = 0;
    else if (b.rows == 1 && b.columns == a.columns)
      vertical = 1;
    else
      return Result::Err(Error::kValue);
    if (b.rows == 1 && b.columns == 1 && by_column >= 0) vertical = by_column;
    if (by_column >= 0 && vertical != by_column) return Result::Err(Error::kValue);
    by_column = vertical;
    Numbers order = ReadNumbers(args, i + 1, 1);
    if (order.error) return Result::Err(*order.error);
    if (order.values.size() != 1) return Result::Err(Error::kValue);
    SortKey key;
    if (auto e = Descending(order.values[0], key.descending)) return Result::Err(*e);
    key.values = b.values;
    RequireKnownOrder(args, key);
    keys.push_back(std::move(key));
  }
  int count = by_column == 1 ? a.columns : a.rows;
  return Made(Reordered(a, SortedOrder(count, keys), by_column == 1));
}

// Whether two rows (columns) hold the same values: texts without regard to case, empty cells
// equal only to empty cells.
bool SameValue(const Value& a, const Value& b) {
  if (a.is_empty() || b.is_empty()) return a.is_empty() && b.is_empty();
  if (a.is_error() || b.is_error()) return a.is_error() && b.is_error() && a.error() == b.error();
  return KindRank(a) == KindRank(b) && CompareValues(a, b) == 0;
}

// https://support.microsoft.com/en-us/office/unique-function-c5ab87fd-30a3-4ce9-9d1a-40204fb85e1e
// The distinct rows (by_col: columns) in the order they first come, or with exactly_once those
// that come once; none is #VALUE! (Excel's #CALC!, which the file saves as #VALUE!).
Result Unique(Arguments& args) {
  Values in = ReadValues(args, 0);
  if (in.error) return Result::Err(*in.error);
  if (auto e = TakeGiven(args, 1, 2)) return Result::Err(*e);
  bool by_column = args.count() > 1 && !args.missing(1) && args.logical(1);
  bool exactly_once = args.count() > 2 && !args.missing(2) && args.logical(2);
  const Array& a = in.array;
  int count = by_column ? a.columns : a.rows, across = by_column ? a.rows : a.columns;
  auto at = [&](int line, int m) -> const Value& {
    return by_column ? a.at(m, line) : a.at(line, m);
  };
  auto same = [&](int x, int y) {
    for (int m = 0; m < across; ++m)
      if (!SameValue(at(x, m), at(y, m))) return false;
    return true;
  };
  std::vector<int> first;        // the first line of each distinct one
  std::vector<int> occurrences;  // by distinct line
  for (int i = 0; i < count; ++i) {
    auto found = std::find_if(first.begin(), first.end(), [&](int f) { return same(f, i); });
    if (found == first.end()) {
      first.push_back(i);
      occurrences.push_back(1);
    } else {
      ++occurrences[found - first.begin()];
    }
  }
  std::vector<int> kept;
  for (std::size_t k = 0; k < first.size(); ++k)
    if (!exactly_once || occurrences[k] == 1) kept.push_back(first[k]);
  if (kept.empty()) return Result::Err(Error::kValue);
  int n = static_cast<int>(kept.size());
  Array out = by_column ? Sized(a.rows, n, Value()) : Sized(n, a.columns, Value());
  for (int k = 0; k < n; ++k)
    for (int m = 0; m < across; ++m)
      out.values[by_column ? m * n + k : k * a.columns + m] = at(kept[k], m);
  return Made(std::move(out));
}

// https://support.microsoft.com/en-us/excel/trimrange-function
// The range without its empty rows and columns at the edges that trim_rows and trim_cols name
// (0 none, 1 leading, 2 trailing, 3 both). Of a reference only; a range with nothing in it has
// no result its page gives, and is refused.
Result TrimRange(Arguments& args) {
  Result r = args.Get(0);
  if (r.is_value() && r.value().is_error()) return r;
  if (!r.is_reference()) Refuse(args, "an array to trim, not a range");
  if (r.reference().areas.size() != 1) return Result::Err(Error::kValue);
  if (auto e = TakeGiven(args, 1, 2)) return Result::Err(*e);
  auto given = [&](int i) { return i < args.count() && !args.missing(i); };
  long trim_rows = given(1) ? args.integer(1) : 3;
  long trim_columns = given(2) ? args.integer(2) : 3;
  if (trim_rows < 0 || trim_rows > 3 || trim_columns < 0 || trim_columns > 3)
    Refuse(args, "a trim_rows or trim_cols other than 0, 1, 2 or 3");
  Grid grid(args.cells(), r);
  int first_row = grid.rows(), last_row = -1, first_column = grid.columns(), last_column = -1;
  for (int i = 0; i < grid.used_rows(); ++i)
    for (int j = 0; j < grid.used_columns(); ++j)
      if (!grid.at(i, j).is_empty()) {
        first_row = std::min(first_row, i), last_row = std::max(last_row, i);
        first_column = std::min(first_column, j), last_column = std::max(last_column, j);
      }
  if (last_row < 0) Refuse(args, "a range with nothing in it to trim");
  Area area = r.reference().areas[0];
  cells::RangeAddress& range = area.range;
  const cells::RangeAddress whole = range;
  if (trim_rows & 1) range.first_row = whole.first_row + first_row;
  if (trim_rows & 2) range.last_row = whole.first_row + last_row;
  if (trim_columns & 1) range.first_column = whole.first_column + first_column;
  if (trim_columns & 2) range.last_column = whole.first_column + last_column;
  return Reference{{area}};
}

const FunctionEntry kFunctions[] = {
    {"SORT",
     1,
     4,
     {arg::Array(), arg::Array(), arg::Array(), arg::Logical()},
     0,
     false,
     Sort},
    {"SORTBY", 2, 255, {arg::Array(), arg::Array(), arg::Array()}, 2, false, SortBy},
    {"TRIMRANGE", 1, 3, {arg::Reference(), arg::Integer().Or(3), arg::Integer().Or(3)}, 0, false,
     TrimRange},
    {"UNIQUE", 1, 3, {arg::Array(), arg::Logical(), arg::Logical()}, 0, false, Unique},
};

}  // namespace

std::span<const FunctionEntry> ArrayFunctions() { return kFunctions; }

}  // namespace corvatel::engine
