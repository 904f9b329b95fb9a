// INDEX, OFFSET, INDIRECT, ADDRESS, ROW, COLUMN, ROWS, COLUMNS and AREAS: the functions that
// make, or read the shape of, references, or write one as text; HYPERLINK, whose value is the
// text its cell shows; and the dynamic array functions that
// reshape an array (TRANSPOSE, TAKE, DROP, CHOOSEROWS, CHOOSECOLS, HSTACK, VSTACK, TOROW, TOCOL,
// WRAPROWS, WRAPCOLS, EXPAND, FILTER).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/eval/argument_values.h"
#include "engine/formula/reference_text.h"
#include "engine/functions/array_values.h"
#include "engine/functions/registry.h"

namespace corvatel::engine {

namespace {

// https://support.microsoft.com/en-us/office/index-function-a5dcf0dd-996d-40a4-a822-b56b061328bd
// The reference form gives a reference (so that A1:INDEX(...) works); row or column 0 gives the
// whole column or row. A one-row range takes its only index as a column number.
Result Index(Arguments& args) {
  const Result& source = args.Get(0);
  long row = args.integer(1), column = args.integer(2), area_number = args.integer(3);
  bool has_column = args.count() > 2;

  if (source.is_reference()) {
    const auto& areas = source.reference().areas;
    if (area_number > static_cast<long>(areas.size())) return Result::Err(Error::kRef);
    Area area = areas[area_number - 1];
    cells::RangeAddress& r = area.range;
    if (!has_column && r.rows() == 1 && r.columns() > 1) std::swap(row, column);
    if (row > r.rows() || column > r.columns()) return Result::Err(Error::kRef);
    if (row > 0) r.first_row = r.last_row = r.first_row + static_cast<int>(row) - 1;
    if (column > 0) r.first_column = r.last_column = r.first_column + static_cast<int>(column) - 1;
    return Reference{{area}};
  }
  Result array = source;
  if (array.is_value()) array = Array{1, 1, {array.value()}};
  const Array& a = array.array();
  if (!has_column && a.rows == 1 && a.columns > 1) std::swap(row, column);
  if (row > a.rows || column > a.columns) return Result::Err(Error::kRef);
  if (row > 0 && column > 0) return a.at(static_cast<int>(row) - 1, static_cast<int>(column) - 1);
  Array out;
  if (row > 0) {
    out.rows = 1, out.columns = a.columns;
    for (int j = 0; j < a.columns; ++j) out.values.push_back(a.at(static_cast<int>(row) - 1, j));
  } else if (column > 0) {
    out.rows = a.rows, out.columns = 1;
    for (int i = 0; i < a.rows; ++i) out.values.push_back(a.at(i, static_cast<int>(column) - 1));
  } else {
    return array;
  }
  return out;
}

// https://support.microsoft.com/en-us/office/offset-function-c8de19ae-dd79-4b9b-a14e-b4d906d11b66
// A height or width below 1 is not documented (the page asks for a positive number): 0 is
// #REF!, a negative one is refused.
Result Offset(Arguments& args) {
  Result base = args.Get(0);
  if (base.is_value() && base.value().is_error()) return base;
  if (!base.is_reference() || base.reference().areas.size() != 1) return Result::Err(Error::kValue);
  Area area = base.reference().areas[0];
  long height = area.range.rows(), width = area.range.columns();
  if (auto e = args.Take(1)) return Result::Err(*e);
  if (auto e = args.Take(2)) return Result::Err(*e);
  long rows = args.integer(1), columns = args.integer(2);
  if (LeftEmpty(args, 3) || LeftEmpty(args, 4)) Refuse(args, "a height or width left empty");
  if (args.count() > 3) {
    if (auto e = args.Take(3)) return Result::Err(*e);
    height = args.integer(3);
  }
  if (args.count() > 4) {
    if (auto e = args.Take(4)) return Result::Err(*e);
    width = args.integer(4);
  }
  if (height < 0 || width < 0) Refuse(args, "a negative height or width");
  if (height == 0 || width == 0) return Result::Err(Error::kRef);
  long first_row = area.range.first_row + rows, first_column = area.range.first_column + columns;
  long last_row = first_row + height - 1, last_column = first_column + width - 1;
  if (first_row < 1 || first_column < 1 || last_row > cells::kMaxRows ||
      last_column > cells::kMaxColumns)
    return Result::Err(Error::kRef);
  area.range = {static_cast<int>(first_row), static_cast<int>(first_column),
                static_cast<int>(last_row), static_cast<int>(last_column)};
  return Reference{{area}};
}

// https://support.microsoft.com/en-us/excel/indirect-function: the reference a text names, in
// A1 style or (a1 FALSE) R1C1 style; #REF! for a text that names none.
Result Indirect(Arguments& args) {
  const std::string& text = args.text(0);
  if (LeftEmpty(args, 1)) Refuse(args, "a1 left empty");
  Evaluator& evaluator = args.evaluator();
  ReferenceText read =
      ReadReferenceText(text, args.logical(1), evaluator.row(), evaluator.column());
  if (read.kind == ReferenceText::Kind::kRefused) Refuse(args, read.refusal + " (" + text + ")");
  if (read.kind == ReferenceText::Kind::kInvalid) return Result::Err(Error::kRef);
  int sheet = evaluator.sheet();
  if (!read.sheet.empty()) {
    sheet = args.cells().FindSheetIndex(read.sheet);
    if (sheet < 0) return Result::Err(Error::kRef);
  }
  if (read.kind == ReferenceText::Kind::kRange) return Reference{{Area{sheet, read.range}}};
  int name = args.cells().FindNameIndex(read.name, sheet);
  if (name < 0) return Result::Err(Error::kRef);
  Result named = evaluator.Evaluate(args.cells().NameTree(name), args.array_mode());
  if (!named.is_reference()) return Result::Err(Error::kRef);
  return named;
}

// Whether a sheet's name is written in a reference without quotes: letters, digits, "_" and ".",
// not starting with a digit. Empty when it must be quoted, nullopt when uncertain (a name that
// reads as a cell reference in A1 or R1C1 style, or holds letters beyond ASCII).
std::optional<bool> SheetNameBare(const std::string& name) {
  bool bare = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
  for (unsigned char c : name) {
    if (c >= 0x80) return std::nullopt;
    if (!std::isalnum(c) && c != '_' && c != '.') bare = false;
  }
  if (!bare) return false;
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::size_t letters = upper.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  bool cell_like = letters != std::string::npos && letters > 0 && letters <= 3 &&
                   upper.find_first_not_of("0123456789", letters) == std::string::npos;
  if (cell_like || upper == "R" || upper == "C" ||
      upper.find_first_not_of("RC0123456789") == std::string::npos)
    return std::nullopt;
  return true;
}

// https://support.microsoft.com/en-us/office/address-function-d0c26c0d-69ab-4c6e-beb7-dbc4d6eac6e9
// abs_num 1 ($A$1), 2 (A$1), 3 ($A1) or 4 (A1); in R1C1 style a relative part is written as an
// offset, R[23]C[45]. A row or column beyond the sheet, or another abs_num, is #VALUE!, as
// Excel's saved results show.
Result Address(Arguments& args) {
  long row = args.integer(0), column = args.integer(1), abs_num = args.integer(2);
  bool a1 = args.logical(3);
  if (row < 1 || row > cells::kMaxRows || column < 1 || column > cells::kMaxColumns ||
      abs_num < 1 || abs_num > 4)
    return Result::Err(Error::kValue);
  bool absolute_row = abs_num == 1 || abs_num == 2, absolute_column = abs_num == 1 || abs_num == 3;
  std::string text;
  if (args.count() > 4) {
    const std::string& sheet = args.text(4);
    if (args.missing(4) || sheet.empty())
      Refuse(args, "a sheet_text left empty, whose reading its page does not give");
    std::optional<bool> bare = SheetNameBare(sheet);
    if (!bare) Refuse(args, "the sheet_text \"" + sheet + "\", which Excel may quote or not");
    if (*bare) {
      text = sheet;
    } else {
      text = "'";
      for (char c : sheet) text += c == '\'' ? std::string("''") : std::string(1, c);
      text += "'";
    }
    text += "!";
  }
  std::string r = std::to_string(row), c = std::to_string(column);
  if (a1)
    text += (absolute_column ? "$" : "") + cells::ColumnLetters(static_cast<int>(column)) +
            (absolute_row ? "$" : "") + r;
  else
    text += "R" + (absolute_row ? r : "[" + r + "]") + "C" + (absolute_column ? c : "[" + c + "]");
  return Value::Text(text);
}

// ROW and COLUMN: of the formula's cell without an argument; of a range, its first row or
// column, or in an array context all of them.
// https://support.microsoft.com/en-us/office/row-function-3a63b74a-c4d0-4093-b49a-e76eb49a6d8d
Result RowOrColumn(Arguments& args, bool row) {
  if (args.count() == 0 || args.missing(0))
    return Value::Number(row ? args.evaluator().row() : args.evaluator().column());
  Result r = args.Get(0);
  if (r.is_value() && r.value().is_error()) return r;
  if (!r.is_reference() || r.reference().areas.size() != 1) return Result::Err(Error::kValue);
  const cells::RangeAddress& range = r.reference().areas[0].range;
  int first = row ? range.first_row : range.first_column;
  int count = row ? range.rows() : range.columns();
  if (!args.array_mode() || count == 1) return Value::Number(first);
  Array out;
  out.rows = row ? count : 1;
  out.columns = row ? 1 : count;
  for (int i = 0; i < count; ++i) out.values.push_back(Value::Number(first + i));
  return out;
}
Result Row(Arguments& args) { return RowOrColumn(args, true); }
// https://support.microsoft.com/en-us/office/column-function-44e8c754-711c-4df3-9da4-47a55042554b
Result Column(Arguments& args) { return RowOrColumn(args, false); }

// AREAS(reference): how many areas a reference has, (B2:D4,E5,F6:I9) three.
// https://support.microsoft.com/en-us/excel/areas-function
Result Areas(Arguments& args) {
  const Result& r = args.Get(0);
  if (r.is_value() && r.value().is_error()) return r;
  if (!r.is_reference()) Refuse(args, "a reference argument that is no reference");
  return Value::Number(static_cast<double>(r.reference().areas.size()));
}

// HYPERLINK(link_location, [friendly_name]): the cell shows friendly_name, its error value
// included, or without one link_location; nothing is opened. Of a link_location that is no
// text shown as the jump text, and of an empty friendly_name, the page says nothing.
// https://support.microsoft.com/en-us/excel/hyperlink-function
Result Hyperlink(Arguments& args) {
  Value link = args.GetValue(0);
  if (link.is_error()) return link;
  if (args.count() < 2) {
    if (!link.is_text()) Refuse(args, "a link_location that is no text, shown as the jump text");
    return link;
  }
  if (args.missing(1)) Refuse(args, "a friendly_name left empty");
  Value name = args.GetValue(1);
  if (name.is_empty()) Refuse(args, "an empty friendly_name");
  return name;
}

// The spill reference A1#, which the file saves as ANCHORARRAY(A1): the range the array formula
// whose first cell is A1 filled; #REF! where A1 is the first cell of none. Volatile (its row
// below), since the formula reads cells its own references do not name.
// https://support.microsoft.com/en-us/office/spilled-range-operator-3dd5899f-bca2-4b9d-a172-3eae9ac22efd
Result AnchorArray(Arguments& args) {
  Result r = args.Get(0);
  if (r.is_value() && r.value().is_error()) return r;
  if (!r.is_reference()) Refuse(args, "a spill reference to what is no cell");
  const AreaList& areas = r.reference().areas;
  if (areas.size() != 1 || areas[0].range.rows() != 1 || areas[0].range.columns() != 1)
    Refuse(args, "a spill reference to more than one cell");
  const Area& anchor = areas[0];
  std::optional<cells::RangeAddress> spill =
      args.cells().SpillRange(anchor.sheet, anchor.range.first_row, anchor.range.first_column);
  if (!spill) return Result::Err(Error::kRef);
  return Reference{{Area{anchor.sheet, *spill}}};
}

// The implicit intersection operator @x, which the file saves as SINGLE(x): one value of x, a
// range's cell on the formula's row or column, an array's first.
// https://support.microsoft.com/en-us/office/implicit-intersection-operator-ce3be07b-0101-4450-a24e-c1c999be2b34
Result Single(Arguments& args) { return args.evaluator().Single(args.Get(0)); }

// https://support.microsoft.com/en-us/office/rows-function-b592593e-3fc2-47f2-bec1-bda493811597
Result RowsOrColumns(Arguments& args, bool rows) {
  Result r = args.Get(0);
  if (r.is_value() && r.value().is_error()) return r;
  Grid grid(args.cells(), r);
  if (!grid.ok()) return Result::Err(Error::kRef);
  return Value::Number(rows ? grid.rows() : grid.columns());
}
Result Rows(Arguments& args) { return RowsOrColumns(args, true); }
Result Columns(Arguments& args) { return RowsOrColumns(args, false); }

// The dynamic array functions that reshape an array: TRANSPOSE, TAKE, DROP, CHOOSEROWS,
// CHOOSECOLS, HSTACK, VSTACK, TOROW, TOCOL, WRAPROWS, WRAPCOLS, EXPAND and FILTER. Each reads
// its array as values (a range's empty cells stay empty until the result is made, where they are
// 0, as a dynamic array shows a reference to an empty cell) and gives an array, which a spilling
// formula spreads over its range.

// https://support.microsoft.com/en-us/office/transpose-function-ed039415-ed8a-4a81-93e9-4b6dfac76027
Result Transpose(Arguments& args) {
  Values in = ReadValues(args, 0);
  if (in.error) return Result::Err(*in.error);
  const Array& a = in.array;
  Array out = Sized(a.columns, a.rows, Value());
  for (int i = 0; i < a.rows; ++i)
    for (int j = 0; j < a.columns; ++j) out.values[j * a.rows + i] = a.at(i, j);
  return Made(std::move(out));
}

// The rows (or columns) TAKE keeps or DROP leaves of `size`: [first, first + count), count 0
// when none is left. `n` left out keeps them all.
struct Span {
  long first = 0, count = 0;
};
Span Taken(long size, long n, bool take) {
  if (take) {
    long k = std::min(std::labs(n), size);
    return {n >= 0 ? 0 : size - k, k};
  }
  long k = std::min(std::labs(n), size);
  return {n >= 0 ? k : 0, size - k};
}

// https://support.microsoft.com/en-us/office/take-function-25382ff1-5da1-4f78-ab43-f33bd2e4e003
// https://support.microsoft.com/en-us/office/drop-function-1cb4e151-9e17-4838-abe5-9ba48d8c6a34
// A count left empty keeps every row or column; none left is #VALUE! (Excel's #CALC!, which the
// file saves as #VALUE!).
Result TakeOrDrop(Arguments& args, bool take) {
  Values in = ReadValues(args, 0);
  if (in.error) return Result::Err(*in.error);
  if (auto e = TakeGiven(args, 1, 2)) return Result::Err(*e);
  const Array& a = in.array;
  Span rows{0, a.rows}, columns{0, a.columns};
  if (!args.missing(1)) rows = Taken(a.rows, args.integer(1), take);
  if (args.count() > 2 && !args.missing(2)) columns = Taken(a.columns, args.integer(2), take);
  if (rows.count == 0 || columns.count == 0) return Result::Err(Error::kValue);
  Array out = Sized(static_cast<int>(rows.count), static_cast<int>(columns.count), Value());
  for (long i = 0; i < rows.count; ++i)
    for (long j = 0; j < columns.count; ++j)
      out.values[i * columns.count + j] =
          a.at(static_cast<int>(rows.first + i), static_cast<int>(columns.first + j));
  return Made(std::move(out));
}
Result Take(Arguments& args) { return TakeOrDrop(args, true); }
Result Drop(Arguments& args) { return TakeOrDrop(args, false); }

// https://support.microsoft.com/en-us/office/choosecols-function-bf117976-2722-4466-9b9a-1c01ed9aebff
// https://support.microsoft.com/en-us/office/chooserows-function-51ace882-9bab-4a44-9625-7274ef7507a3
// Negative numbers count from the end; 0 or one beyond the array is #VALUE!.
Result Choose(Arguments& args, bool rows) {
  Values in = ReadValues(args, 0);
  if (in.error) return Result::Err(*in.error);
  const Array& a = in.array;
  long size = rows ? a.rows : a.columns;
  std::vector<int> chosen;
  for (int k = 1; k < args.count(); ++k) {
    if (args.missing(k)) Refuse(args, "a number left empty");
    const Result& r = args.Get(k);
    Grid grid(args.cells(), r);
    if (!grid.ok()) return Result::Err(Error::kValue);
    for (int i = 0; i < grid.rows(); ++i)
      for (int j = 0; j < grid.columns(); ++j) {
        NumberOrError n = ToNumber(grid.at(i, j));
        if (!n.ok()) return Result::Err(n.error());
        long at = static_cast<long>(std::trunc(n.number()));
        if (at == 0 || std::labs(at) > size) return Result::Err(Error::kValue);
        chosen.push_back(static_cast<int>(at > 0 ? at - 1 : size + at));
      }
  }
  int count = static_cast<int>(chosen.size());
  Array out = rows ? Sized(count, a.columns, Value()) : Sized(a.rows, count, Value());
  for (int k = 0; k < count; ++k)
    for (int m = 0; m < (rows ? a.columns : a.rows); ++m) {
      if (rows)
        out.values[k * a.columns + m] = a.at(chosen[k], m);
      else
        out.values[m * count + k] = a.at(m, chosen[k]);
    }
  return Made(std::move(out));
}
Result ChooseRows(Arguments& args) { return Choose(args, true); }
Result ChooseCols(Arguments& args) { return Choose(args, false); }

// https://support.microsoft.com/en-us/office/hstack-function-98c4ab76-10fe-4b4f-8d5f-af1c125fe8c2
// https://support.microsoft.com/en-us/office/vstack-function-a4b86897-be0f-48fc-adca-fcc10d795a9c
// The arrays side by side (HSTACK) or one below another; a shorter one is filled with #N/A.
Result Stack(Arguments& args, bool horizontal) {
  std::vector<Array> parts;
  long along = 0, across = 0;
  for (int k = 0; k < args.count(); ++k) {
    if (args.missing(k)) Refuse(args, "an array left empty");
    Values in = ReadValues(args, k);
    if (in.error) return Result::Err(*in.error);
    along += horizontal ? in.array.columns : in.array.rows;
    across = std::max<long>(across, horizontal ? in.array.rows : in.array.columns);
    parts.push_back(std::move(in.array));
  }
  if (along * across > kMostCells) Refuse(args, "a result larger than the engine holds");
  int rows = static_cast<int>(horizontal ? across : along);
  int columns = static_cast<int>(horizontal ? along : across);
  Array out = Sized(rows, columns, Value::Err(Error::kNA));
  int offset = 0;
  for (const Array& p : parts) {
    for (int i = 0; i < p.rows; ++i)
      for (int j = 0; j < p.columns; ++j) {
        int r = horizontal ? i : offset + i, c = horizontal ? offset + j : j;
        out.values[static_cast<std::size_t>(r) * columns + c] = p.at(i, j);
      }
    offset += horizontal ? p.columns : p.rows;
  }
  return Made(std::move(out));
}
Result HStack(Arguments& args) { return Stack(args, true); }
Result VStack(Arguments& args) { return Stack(args, false); }

// https://support.microsoft.com/en-us/office/tocol-function-22839d9b-0b55-4fc1-b4e6-2761f8f122ed
// https://support.microsoft.com/en-us/office/torow-function-b90d0964-a7d9-44b7-816b-ffa5c2fe2289
// ignore 0 keeps every value, 1 leaves out empty cells, 2 errors, 3 both; scan_by_column reads
// the array column by column. Nothing left is #VALUE! (Excel's #CALC!).
Result ToLine(Arguments& args, bool column) {
  Values in = ReadValues(args, 0);
  if (in.error) return Result::Err(*in.error);
  if (auto e = args.Take(1)) return Result::Err(*e);
  if (auto e = args.Take(2)) return Result::Err(*e);
  long ignore = args.integer(1);
  if (ignore < 0 || ignore > 3) return Result::Err(Error::kValue);
  bool by_column = args.logical(2);
  const Array& a = in.array;
  std::vector<Value> kept;
  int outer = by_column ? a.columns : a.rows, inner = by_column ? a.rows : a.columns;
  for (int o = 0; o < outer; ++o)
    for (int i = 0; i < inner; ++i) {
      const Value& v = by_column ? a.at(i, o) : a.at(o, i);
      if ((ignore & 1) && v.is_empty()) continue;
      if ((ignore & 2) && v.is_error()) continue;
      kept.push_back(v);
    }
  if (kept.empty()) return Result::Err(Error::kValue);
  int n = static_cast<int>(kept.size());
  return Made(Array{column ? n : 1, column ? 1 : n, std::move(kept)});
}
Result ToCol(Arguments& args) { return ToLine(args, true); }
Result ToRow(Arguments& args) { return ToLine(args, false); }

// https://support.microsoft.com/en-us/office/wraprows-function-796825f3-975a-4cee-9c84-1bbddf60ade0
// https://support.microsoft.com/en-us/office/wrapcols-function-d038b05a-57b7-4ee0-be94-98ec8ccd1eb9
// A row or column of values cut into rows (WRAPROWS) or columns of wrap_count, the last filled
// with pad_with (#N/A when left out). An array of more than one row and column is #VALUE!.
Result Wrap(Arguments& args, bool rows) {
  Values in = ReadValues(args, 0);
  if (in.error) return Result::Err(*in.error);
  const Array& a = in.array;
  if (a.rows > 1 && a.columns > 1) return Result::Err(Error::kValue);
  if (args.missing(1)) Refuse(args, "a wrap_count left empty");
  if (auto e = args.Take(1)) return Result::Err(*e);
  long count = args.integer(1);
  Value pad = Value::Err(Error::kNA);
  if (args.count() > 2 && !args.missing(2)) pad = args.GetValue(2);
  long n = static_cast<long>(a.values.size());
  long lines = (n + count - 1) / count;
  Array out = rows ? Sized(static_cast<int>(lines), static_cast<int>(count), pad)
                   : Sized(static_cast<int>(count), static_cast<int>(lines), pad);
  for (long k = 0; k < n; ++k) {
    long line = k / count, at = k % count;
    std::size_t place = rows ? line * count + at : at * lines + line;
    out.values[place] = a.values[k];
  }
  return Made(std::move(out));
}
Result WrapRows(Arguments& args) { return Wrap(args, true); }
Result WrapCols(Arguments& args) { return Wrap(args, false); }

// https://support.microsoft.com/en-us/office/expand-function-7433fba5-4ad1-41da-a904-d5d95808bc38
// rows or columns left empty keep the array's; fewer than it has is #VALUE!; the new cells hold
// pad_with, #N/A when left out.
Result Expand(Arguments& args) {
  Values in = ReadValues(args, 0);
  if (in.error) return Result::Err(*in.error);
  if (auto e = TakeGiven(args, 1, 2)) return Result::Err(*e);
  const Array& a = in.array;
  long rows = args.missing(1) ? a.rows : args.integer(1);
  long columns = args.count() > 2 && !args.missing(2) ? args.integer(2) : a.columns;
  if (rows < a.rows || columns < a.columns) return Result::Err(Error::kValue);
  if (rows * columns > kMostCells) Refuse(args, "a result larger than the engine holds");
  Value pad = Value::Err(Error::kNA);
  if (args.count() > 3 && !args.missing(3)) pad = args.GetValue(3);
  Array out = Sized(static_cast<int>(rows), static_cast<int>(columns), pad);
  for (int i = 0; i < a.rows; ++i)
    for (int j = 0; j < a.columns; ++j) out.values[i * columns + j] = a.at(i, j);
  return Made(std::move(out));
}

// https://support.microsoft.com/en-us/office/filter-function-f4f7cb66-82eb-4767-8f7c-4877ad80c759
// include is one column as tall as the array (the rows kept) or one row as wide as it (the
// columns kept), each value read as a boolean (a text is #VALUE!, an error its own); nothing
// kept gives if_empty, or #VALUE! (Excel's #CALC!, which the file saves as #VALUE!).
Result Filter(Arguments& args) {
  Values in = ReadValues(args, 0);
  if (in.error) return Result::Err(*in.error);
  Values include = ReadValues(args, 1);
  if (include.error) return Result::Err(*include.error);
  const Array& a = in.array;
  const Array& f = include.array;
  bool by_rows;
  if (f.columns == 1 && f.rows == a.rows)
    by_rows = true;
  else if (f.rows == 1 && f.columns == a.columns)
    by_rows = false;
  else
    return Result::Err(Error::kValue);
  std::vector<int> kept;
  for (int k = 0; k < static_cast<int>(f.values.size()); ++k) {
    const Value& v = f.values[k];
    if (v.is_text()) return Result::Err(Error::kValue);
    Value b = ToBoolean(v);
    if (b.is_error()) return b;
    if (b.boolean()) kept.push_back(k);
  }
  if (kept.empty()) {
    if (args.count() > 2 && !args.missing(2)) return args.Get(2);
    return Result::Err(Error::kValue);
  }
  int count = static_cast<int>(kept.size());
  Array out = by_rows ? Sized(count, a.columns, Value()) : Sized(a.rows, count, Value());
  for (int k = 0; k < count; ++k)
    for (int m = 0; m < (by_rows ? a.columns : a.rows); ++m) {
      if (by_rows)
        out.values[k * a.columns + m] = a.at(kept[k], m);
      else
        out.values[m * count + k] = a.at(m, kept[k]);
    }
  return Made(std::move(out));
}

// INDEX's row and column numbers (0: the whole column or row) and area_num.
constexpr ArgRule kIndexNumber = arg::Integer().AtLeast(0, Error::kValue);

const FunctionEntry kFunctions[] = {
    // abs_num and a1 left empty are refused, the page saying nothing of them.
    {"ANCHORARRAY", 1, 1, {arg::Reference()}, 0, true, AnchorArray},
    {"AREAS", 1, 1, {arg::Reference()}, 0, false, Areas},
    {"ADDRESS",
     2,
     5,
     {arg::Integer(), arg::Integer(), arg::Integer().Or(1), arg::Logical().Or(1), arg::Text()},
     0,
     false,
     Address},
    {"CHOOSECOLS", 2, 255, {arg::Array(), arg::Array()}, 1, false, ChooseCols},
    {"CHOOSEROWS", 2, 255, {arg::Array(), arg::Array()}, 1, false, ChooseRows},
    {"COLUMN", 0, 1, {arg::Reference()}, 0, false, Column},
    {"COLUMNS", 1, 1, {arg::Array()}, 0, false, Columns},
    {"DROP", 2, 3, {arg::Array(), arg::Integer(), arg::Integer()}, 0, false, Drop},
    // rows and columns left empty keep the array's.
    {"EXPAND",
     2,
     4,
     {arg::Array(), arg::Integer().AtLeast(1, Error::kValue),
      arg::Integer().AtLeast(1, Error::kValue), arg::Value()},
     0,
     false,
     Expand},
    {"FILTER", 2, 3, {arg::Array(), arg::Array(), arg::Branch()}, 0, false, Filter},
    {"HSTACK", 1, 254, {arg::Array()}, 1, false, HStack},
    {"HYPERLINK", 1, 2, {arg::Value(), arg::Value()}, 0, false, Hyperlink},
    {"INDEX",
     2,
     4,
     {arg::Array().ErrorsPass(), kIndexNumber, kIndexNumber,
      arg::Integer().Or(1).AtLeast(1, Error::kValue)},
     0,
     false,
     Index},
    // a1 left empty is refused: its page does not say how it reads.
    {"INDIRECT", 1, 2, {arg::Text(), arg::Logical().Or(1).EmptyReadsEmpty()}, 0, true, Indirect},
    {"OFFSET",
     3,
     5,
     {arg::Reference(), arg::Integer(), arg::Integer(), arg::Integer(), arg::Integer()},
     0,
     true,
     Offset},
    {"ROW", 0, 1, {arg::Reference()}, 0, false, Row},
    {"ROWS", 1, 1, {arg::Array()}, 0, false, Rows},
    // rows and columns left empty keep every row and column.
    {"SINGLE", 1, 1, {arg::Any()}, 0, false, Single},
    {"TAKE", 2, 3, {arg::Array(), arg::Integer(), arg::Integer()}, 0, false, Take},
    {"TOCOL", 1, 3, {arg::Array(), arg::Integer(), arg::Logical()}, 0, false, ToCol},
    {"TOROW", 1, 3, {arg::Array(), arg::Integer(), arg::Logical()}, 0, false, ToRow},
    {"TRANSPOSE", 1, 1, {arg::Array()}, 0, false, Transpose},
    {"VSTACK", 1, 254, {arg::Array()}, 1, false, VStack},
    {"WRAPCOLS",
     2,
     3,
     {arg::Array(), arg::Integer().AtLeast(1, Error::kNum), arg::Value()},
     0,
     false,
     WrapCols},
    {"WRAPROWS",
     2,
     3,
     {arg::Array(), arg::Integer().AtLeast(1, Error::kNum), arg::Value()},
     0,
     false,
     WrapRows},
};

}  // namespace

std::span<const FunctionEntry> ReferenceFunctions() { return kFunctions; }

}  // namespace corvatel::engine
