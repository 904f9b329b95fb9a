// ISNUMBER, ISTEXT, ISNONTEXT, ISBLANK, ISERROR, ISERR, ISNA, ISLOGICAL, ISODD, ISEVEN, ISREF,
// ISFORMULA, NA, N, TYPE, ERROR.TYPE, FORMULATEXT, SHEET, SHEETS and CELL.
#include <cmath>
#include <string>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/utf8_text.h"
#include "cells/range_address.h"

namespace corvatel::engine {

namespace {

// https://support.microsoft.com/en-us/office/is-functions-0f2d7971-6019-40a0-a171-f2d869135665
template <bool (*Test)(const Value&)>
Result Is(Arguments& args) {
  // No error check comes before the test, so an error value reaches it like any other value:
  // ISNUMBER of #DIV/0! is FALSE rather than #DIV/0!, and ISERROR can answer at all.
  return Value::Boolean(Test(args.GetValue(0)));
}
bool Number(const Value& v) { return v.is_number(); }
bool Text(const Value& v) { return v.is_text(); }
// TRUE for an empty cell too, as well as for numbers, booleans and errors.
bool NonText(const Value& v) { return !v.is_text(); }
bool Blank(const Value& v) { return v.is_empty(); }
bool Logical(const Value& v) { return v.is_boolean(); }
bool AnyError(const Value& v) { return v.is_error(); }
// error() is read only once is_error() holds. #DIV/0! gives TRUE and #N/A gives FALSE, so an error
// value satisfies exactly one of ISERR and ISNA.
bool ErrorButNa(const Value& v) { return v.is_error() && v.error() != Error::kNA; }
bool Na(const Value& v) { return v.is_error() && v.error() == Error::kNA; }

// https://support.microsoft.com/en-us/office/na-function-5469c2d1-a90c-4fb5-9bbc-64bd9bb6b47c
Result NaFunction(Arguments&) { return Result::Err(Error::kNA); }

// https://support.microsoft.com/en-us/office/n-function-a624cad1-3635-4208-b54a-29733d1278c9
Result N(Arguments& args) {
  Value v = args.GetValue(0);
  // An error passes through unchanged instead of becoming 0.
  if (v.is_number() || v.is_error()) return v;
  if (v.is_boolean()) return Value::Number(v.boolean() ? 1 : 0);
  // Texts and empty cells end here. A text is not parsed, so the text "7" gives 0, not 7.
  return Value::Number(0);
}

// The top-left cell of a reference of one area; nullopt for another result.
std::optional<Area> OneArea(const Result& r) {
  // The size test guards areas[0] against a reference with no area. The area comes back whole:
  // callers that want the top-left cell read first_row and first_column themselves.
  if (!r.is_reference() || r.reference().areas.size() != 1) return std::nullopt;
  return r.reference().areas[0];
}

// The bounds are inclusive, so one cell has equal first and last on both axes. A1:C1 has equal
// rows but columns 1 and 3, and fails.
bool OneCell(const Area& area) {
  return area.range.first_row == area.range.last_row &&
         area.range.first_column == area.range.last_column;
}

// https://support.microsoft.com/en-us/office/is-functions-0f2d7971-6019-40a0-a171-f2d869135665
Result IsRef(Arguments& args) { return Value::Boolean(args.Get(0).is_reference()); }

// https://support.microsoft.com/en-us/office/isformula-function-e4d1355f-7121-4ef2-801e-3839bfd6b1e5
Result IsFormula(Arguments& args) {
  auto area = OneArea(args.Get(0));
  // Refuse throws and does not return, which is why area can be dereferenced below without another
  // check.
  if (!area) Refuse(args, "an argument that is no reference of one area");
  if (!OneCell(*area)) Refuse(args, "a range of more than one cell");
  // Only the presence of a formula text counts. The cell's value is not read, so a formula that
  // evaluates to an error still gives TRUE.
  return Value::Boolean(
      args.cells().FormulaText(area->sheet, area->range.first_row, area->range.first_column)
          .has_value());
}

// https://support.microsoft.com/en-us/office/formulatext-function-0a786771-54fd-4ae2-96ee-09cda35439c8
// Of a range, the formula of its top-left cell; #N/A for a cell without one.
Result FormulaTextFunction(Arguments& args) {
  const Result& given = args.Get(0);
  // This has to precede the area check, which would otherwise refuse an error value instead of
  // passing it on.
  if (given.is_value() && given.value().is_error()) return given.value();
  auto area = OneArea(given);
  if (!area) Refuse(args, "an argument that is no reference of one area");
  auto text = args.cells().FormulaText(area->sheet, area->range.first_row, area->range.first_column);
  if (!text) return Result::Err(Error::kNA);
  // The length counts UTF-16 units, not the string's bytes, so a character above U+FFFF counts as
  // two. A text of 32767 units is still returned; one of 32768 is #VALUE!.
  if (Utf16Length(*text) > 32767) return Result::Err(Error::kValue);
  return Value::Text(std::move(*text));
}

// https://support.microsoft.com/en-us/office/type-function-45b4e688-4bc3-48b3-a105-ffa892995899
Result Type(Arguments& args) {
  const Result& given = args.Get(0);
  // Arrays are answered first, because the code below handles a single value, taken from a cell or
  // given directly.
  if (given.is_array()) return Value::Number(64);
  Value v;
  if (given.is_reference()) {
    auto area = OneArea(given);
    if (!area || !OneCell(*area)) Refuse(args, "a range of more than one cell");
    v = args.cells().CellValue(area->sheet, area->range.first_row, area->range.first_column);
  } else {
    v = given.value();
  }
  // The kind decides, and an empty cell counts as a number: TYPE of an unset cell is 1.
  switch (v.kind()) {
    case Value::Kind::kEmpty:
    case Value::Kind::kNumber:
      return Value::Number(1);
    case Value::Kind::kText:
      return Value::Number(2);
    case Value::Kind::kBoolean:
      return Value::Number(4);
    case Value::Kind::kError:
      return Value::Number(16);
  }
  // The switch has no default, so a kind added to Value::Kind without a case here would be
  // reported as a number.
  return Value::Number(1);
}

// https://support.microsoft.com/en-us/office/error-type-function-10958677-7c8d-44f7-ae77-b9a9ee6eefaa
// Excel's seven errors are numbered 1 to 7 as engine/value numbers them.
Result ErrorType(Arguments& args) {
  Value v = args.GetValue(0);
  if (!v.is_error()) return Result::Err(Error::kNA);
  // The enumerator's own value is the answer (kDiv0 is 2, kNA is 7), so renumbering Error would
  // change what formulas return.
  return Value::Number(static_cast<int>(v.error()));
}

// https://support.microsoft.com/en-us/office/sheet-function-44718b6f-8b87-47a1-a9d6-b701c06cff24
// Of a reference, its sheet's number; of a text, the number of the sheet it names; #N/A for a
// text that names none and for a number.
Result Sheet(Arguments& args) {
  // Sheet indexes count from 0 and SHEET's numbers from 1, hence the + 1 here and below. The count
  // is tested before Get(0), as there may be no argument.
  if (args.count() == 0) return Value::Number(args.evaluator().sheet() + 1);
  const Result& given = args.Get(0);
  if (auto area = OneArea(given)) return Value::Number(area->sheet + 1);
  // A reference that reaches this line has failed OneArea. Once references and arrays are ruled
  // out, value() can be read.
  if (given.is_reference()) Refuse(args, "a reference of several areas");
  if (given.is_array()) Refuse(args, "an array");
  const Value& v = given.value();
  if (v.is_error()) return v;
  if (v.is_number()) return Result::Err(Error::kNA);
  // This leaves booleans and empty values, which are refused rather than answered with #N/A.
  if (!v.is_text()) Refuse(args, "a value that is no text, number or reference");
  int sheet = args.cells().FindSheetIndex(v.text());
  if (sheet < 0) return Result::Err(Error::kNA);
  return Value::Number(sheet + 1);
}

// https://support.microsoft.com/en-us/office/sheets-function-770515eb-e1e8-45ce-8066-b557e5e4b80b
Result Sheets(Arguments& args) {
  if (args.count() == 0) return Value::Number(args.cells().SheetCount());
  // An area carries a single sheet index, so the answer is 1 whatever the size of the range.
  if (OneArea(args.Get(0))) return Value::Number(1);
  Refuse(args, "an argument that is no reference of one area");
}

// https://support.microsoft.com/en-us/office/cell-function-51bd39a5-f338-4dbe-a33f-955d67c2b2cf
// What the file answers of a reference: "address", "col", "row", "contents" and "type", of
// its top-left cell. The others (the file's name, the cell's format, width, protection) the
// engine does not know; without a reference CELL reads the cell last changed, which a file
// does not record.
Result Cell(Arguments& args) {
  Value info = args.GetValue(0);
  if (info.is_error()) Refuse(args, "an error value as info_type");
  if (!info.is_text()) return Result::Err(Error::kValue);
  std::string what = LowerText(info.text());
  // Names are sorted in two steps: one not listed here is #VALUE!, as for "hello", while a listed
  // one the engine cannot answer, such as "width", is refused. Both steps come before the
  // reference is looked at, so CELL("hello") is #VALUE! even without one.
  static const char* const kKnown[] = {"address", "col", "color", "contents", "filename",
                                       "format", "parentheses", "prefix", "protect", "row",
                                       "type", "width"};
  bool known = false;
  for (const char* k : kKnown) known = known || what == k;
  if (!known) return Result::Err(Error::kValue);
  if (what != "address" && what != "col" && what != "row" && what != "contents" && what != "type")
    Refuse(args, "info_type \"" + what + "\", which the file does not record");
  if (args.count() < 2 || args.missing(1))
    Refuse(args, "no reference, for which Excel reads the cell last changed");
  auto area = OneArea(args.Get(1));
  if (!area) Refuse(args, "an argument that is no reference of one area");
  // Rows and columns already count from 1, unlike sheet indexes, so they are returned without
  // adjustment: C8:E8 gives column 3.
  const int row = area->range.first_row, column = area->range.first_column;
  if (what == "row") return Value::Number(row);
  if (what == "col") return Value::Number(column);
  if (what == "address") {
    if (area->sheet != args.evaluator().sheet())
      Refuse(args, "an address on another sheet, which Excel writes with the file's name");
    return Value::Text("$" + cells::ColumnLetters(column) + "$" + std::to_string(row));
  }
  const Value& v = args.cells().CellValue(area->sheet, row, column);
  if (what == "contents") return v;
  // Whatever is neither empty nor text is "v", booleans and errors included.
  return Value::Text(v.is_empty() ? "b" : v.is_text() ? "l" : "v");
}

// https://support.microsoft.com/en-us/excel/iseven-function and isodd-function: the number
// truncated; TRUE and FALSE are #VALUE!, as in the Analysis ToolPak's functions.
template <bool kOdd>
Result IsOddOrEven(Arguments& args) {
  if (args.missing(0)) Refuse(args, "an argument left empty, whose reading Excel does not document");
  // fabs comes first because fmod keeps the sign of its dividend: fmod(-3, 2) is -1 and would not
  // equal 1. So -3.7 becomes 3.7, then 3, with remainder 1, and is odd. Staying in double avoids
  // overflowing an integer type.
  const bool odd = std::fmod(std::trunc(std::fabs(args.number(0))), 2) == 1;
  return Value::Boolean(odd == kOdd);
}

// Functions declared with arg::Reference() still receive arguments that are no reference, as
// ISREF(1+2) giving FALSE needs, so each checks what it was given. The argument limits matter as
// well: only SHEET and SHEETS test for a count of 0, and only CELL for a missing second argument.
const FunctionEntry kFunctions[] = {
    {"CELL", 1, 2, {arg::Value(), arg::Reference()}, 0, false, Cell},
    {"ERROR.TYPE", 1, 1, {arg::Value()}, 0, false, ErrorType},
    {"FORMULATEXT", 1, 1, {arg::Reference()}, 0, false, FormulaTextFunction},
    {"ISBLANK", 1, 1, {arg::Value()}, 0, false, Is<Blank>},
    {"ISERR", 1, 1, {arg::Value()}, 0, false, Is<ErrorButNa>},
    {"ISERROR", 1, 1, {arg::Value()}, 0, false, Is<AnyError>},
    {"ISFORMULA", 1, 1, {arg::Reference()}, 0, false, IsFormula},
    {"ISLOGICAL", 1, 1, {arg::Value()}, 0, false, Is<Logical>},
    {"ISEVEN", 1, 1, {arg::Number().NoLogical()}, 0, false, IsOddOrEven<false>},
    {"ISNA", 1, 1, {arg::Value()}, 0, false, Is<Na>},
    {"ISNONTEXT", 1, 1, {arg::Value()}, 0, false, Is<NonText>},
    {"ISNUMBER", 1, 1, {arg::Value()}, 0, false, Is<Number>},
    {"ISODD", 1, 1, {arg::Number().NoLogical()}, 0, false, IsOddOrEven<true>},
    {"ISREF", 1, 1, {arg::Reference()}, 0, false, IsRef},
    {"ISTEXT", 1, 1, {arg::Value()}, 0, false, Is<Text>},
    {"N", 1, 1, {arg::Value()}, 0, false, N},
    {"NA", 0, 0, {}, 0, false, NaFunction},
    {"SHEET", 0, 1, {arg::Reference()}, 0, false, Sheet},
    {"SHEETS", 0, 1, {arg::Reference()}, 0, false, Sheets},
    {"TYPE", 1, 1, {arg::Reference()}, 0, false, Type},
};

}  // namespace

// The span points into a constant array of static lifetime, so it stays valid after the call.
std::span<const FunctionEntry> InformationFunctions() { return kFunctions; }

}  // namespace corvatel::engine
