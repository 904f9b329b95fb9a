// INDEX, OFFSET, INDIRECT, ADDRESS, ROW, COLUMN, ROWS and COLUMNS: the functions that make, or
// read the shape of, references, or write one as text.
#include <cctype>
#include <optional>

#include "engine/eval/argument_values.h"
#include "engine/formula/reference_text.h"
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
    host::RangeAddress& r = area.range;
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
  if (first_row < 1 || first_column < 1 || last_row > host::kMaxRows ||
      last_column > host::kMaxColumns)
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
  if (cell_like || upper == "R" || upper == "C" || upper.find_first_not_of("RC0123456789") ==
                                                      std::string::npos)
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
  if (row < 1 || row > host::kMaxRows || column < 1 || column > host::kMaxColumns ||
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
    text += (absolute_column ? "$" : "") + host::ColumnLetters(static_cast<int>(column)) +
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
  const host::RangeAddress& range = r.reference().areas[0].range;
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

// INDEX's row and column numbers (0: the whole column or row) and area_num.
constexpr ArgSpec kIndexNumber = arg::Integer().AtLeast(0, Error::kValue);

const FunctionEntry kFunctions[] = {
    // abs_num and a1 left empty are refused, the page saying nothing of them.
    {"ADDRESS",
     2,
     5,
     {arg::Integer(), arg::Integer(), arg::Integer().Or(1), arg::Logical().Or(1),
      arg::Text()},
     0,
     false,
     Address},
    {"COLUMN", 0, 1, {arg::Reference()}, 0, false, Column},
    {"COLUMNS", 1, 1, {arg::Array()}, 0, false, Columns},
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
};

}  // namespace

std::span<const FunctionEntry> ReferenceFunctions() { return kFunctions; }

}  // namespace corvatel::engine
