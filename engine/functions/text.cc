// LEFT, RIGHT, MID, LEN, UPPER, LOWER, PROPER, TRIM, EXACT, FIND, SEARCH, SUBSTITUTE, REPLACE,
// REPT, CONCATENATE, CONCAT, TEXTJOIN, TEXT, VALUE, T, CHAR, CODE, UNICHAR, UNICODE, CLEAN,
// TEXTBEFORE, TEXTAFTER, TEXTSPLIT, VALUETOTEXT, ARRAYTOTEXT, DOLLAR, FIXED and NUMBERVALUE, on
// engine/rules' text rules: lengths and positions in UTF-16 units as Excel counts them.
#include <cmath>
#include <cstdio>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/number_text.h"
#include "engine/rules/rounding.h"
#include "engine/rules/text_format.h"
#include "engine/rules/text_functions.h"
#include "engine/rules/text_number.h"
#include "engine/rules/text_pieces.h"
#include "engine/rules/utf8_text.h"

namespace corvatel::engine {

namespace {

// The longest text a cell holds; CONCAT, TEXTJOIN and REPT give #VALUE! beyond it.
constexpr size_t kMaxTextLength = 32767;

Result Cut(Arguments& args, const TextCut& cut) {
  if (cut.is_error()) return Result::Err(cut.error());
  if (cut.splits_pair()) Refuse(args, "a count that cuts a character outside the BMP in two");
  return Value::Text(std::string(cut.text()));
}

// https://support.microsoft.com/en-us/office/left-leftb-functions-9203d2d2-7960-479b-84c6-1ea52b99640c
Result LeftFunction(Arguments& args) { return Cut(args, Left(args.text(0), args.number(1))); }

// https://support.microsoft.com/en-us/office/right-rightb-functions-240267ee-9afa-4639-a02b-f19e1786cf2f
Result RightFunction(Arguments& args) { return Cut(args, Right(args.text(0), args.number(1))); }

// https://support.microsoft.com/en-us/office/mid-midb-functions-d5f9e25c-d7d6-472e-b568-4ecb12433028
Result MidFunction(Arguments& args) {
  return Cut(args, Mid(args.text(0), args.number(1), args.number(2)));
}

// https://support.microsoft.com/en-us/office/len-lenb-functions-29236f94-cedc-429d-affd-b5e33d2c67cb
Result LenFunction(Arguments& args) { return Value::Number(Len(args.text(0))); }

// UPPER, LOWER, PROPER and TRIM: a text in, a text out.
template <std::string (*F)(std::string_view)>
Result Transform(Arguments& args) {
  return Value::Text(F(args.text(0)));
}

// https://support.microsoft.com/en-us/office/exact-function-d3087698-fc15-4a15-9631-12575cf29926
Result Exact(Arguments& args) { return Value::Boolean(args.text(0) == args.text(1)); }

// FIND and SEARCH.
template <NumberOrError (*F)(std::string_view, std::string_view, double)>
Result Locate(Arguments& args) {
  return F(args.text(0), args.text(1), args.number(2)).ToValue();
}

Result TooLongOr(std::string text) {
  if (Utf16Length(text) > kMaxTextLength) return Result::Err(Error::kValue);
  return Value::Text(std::move(text));
}

// https://support.microsoft.com/en-us/excel/substitute-function
Result SubstituteFunction(Arguments& args) {
  const std::string &text = args.text(0), &old_text = args.text(1), &new_text = args.text(2);
  if (LeftEmpty(args, 3)) Refuse(args, "instance_num left empty");
  if (args.count() < 4) return TooLongOr(Substitute(text, old_text, new_text));
  auto out = SubstituteInstance(text, old_text, new_text, args.number(3));
  if (!out) return Result::Err(Error::kValue);
  return TooLongOr(std::move(*out));
}

// https://support.microsoft.com/en-us/excel/replace-function
Result ReplaceFunction(Arguments& args) {
  auto out = Replace(args.text(0), args.number(1), args.number(2), args.text(3));
  if (out.is_error()) return Result::Err(out.error());
  if (out.splits_pair()) Refuse(args, "a position inside a character outside the BMP");
  return TooLongOr(out.text());
}

// https://learn.microsoft.com/en-us/office/vba/api/excel.worksheetfunction.rept
Result Rept(Arguments& args) {
  const std::string& text = args.text(0);
  double times = args.number(1);
  if (text.empty()) return Value::Text("");
  double length = static_cast<double>(Utf16Length(text)) * std::trunc(times);
  if (length > kMaxTextLength) return Result::Err(Error::kValue);
  std::string out;
  for (long i = 0; i < static_cast<long>(times); ++i) out += text;
  return Value::Text(std::move(out));
}

// https://support.microsoft.com/en-us/office/concatenate-function-8f8ae884-2ca8-4f7a-b093-75d702bea31d
Result Concatenate(Arguments& args) {
  std::string out;
  for (int i = 0; i < args.count(); ++i) {
    Value piece = args.GetValue(i);
    if (piece.is_error()) return piece;
    out += ToText(piece);
  }
  return TooLongOr(std::move(out));
}

// The texts of CONCAT's and TEXTJOIN's arguments from `first` on, every cell of a range or
// array in turn (empty cells as ""), numbers as General writes them. on_text(text) returns false
// to stop.
template <typename OnText>
std::optional<Error> ForEachText(Arguments& args, int first, bool include_unused,
                                 OnText&& on_text) {
  for (int i = first; i < args.count(); ++i) {
    std::optional<Error> error;
    bool more = ForEachValue(args.cells(), args.Get(i), include_unused, [&](const Value& v) {
      if (v.is_error()) {
        error = v.error();
        return false;
      }
      return on_text(ToText(v));
    });
    if (error) return error;
    if (!more) break;
  }
  return std::nullopt;
}

// https://support.microsoft.com/en-us/excel/concat-function
Result Concat(Arguments& args) {
  std::string out;
  bool too_long = false;
  auto error = ForEachText(args, 0, false, [&](const std::string& text) {
    out += text;
    too_long = out.size() > kMaxTextLength && Utf16Length(out) > kMaxTextLength;
    return !too_long;
  });
  if (error) return Result::Err(*error);
  if (too_long) return Result::Err(Error::kValue);
  return Value::Text(std::move(out));
}

// https://support.microsoft.com/en-us/excel/textjoin-function
// A range of delimiters is used in turn, from its first cell again after its last. With
// ignore_empty, empty texts are left out as empty cells are.
Result TextJoin(Arguments& args) {
  std::vector<std::string> delimiters;
  Result delimiter = args.Get(0);
  std::optional<Error> error;
  ForEachValue(args.cells(), delimiter, true, [&](const Value& v) {
    if (v.is_error()) error = v.error();
    delimiters.push_back(v.is_error() ? "" : ToText(v));
    return !v.is_error() && delimiters.size() <= kMaxTextLength;
  });
  if (error) return Result::Err(*error);
  if (auto e = args.Take(1)) return Result::Err(*e);
  bool ignore = args.logical(1);
  std::string out;
  size_t joined = 0;
  bool too_long = false;
  error = ForEachText(args, 2, !ignore, [&](const std::string& text) {
    if (ignore && text.empty()) return true;
    if (joined > 0) out += delimiters[(joined - 1) % delimiters.size()];
    out += text;
    ++joined;
    too_long = out.size() > kMaxTextLength && Utf16Length(out) > kMaxTextLength;
    return !too_long;
  });
  if (error) return Result::Err(*error);
  if (too_long) return Result::Err(Error::kValue);
  return Value::Text(std::move(out));
}

// https://support.microsoft.com/en-us/office/text-function-20d5ac4d-7b94-49fd-bb38-93d29371225c
Result TextFunction(Arguments& args) {
  FormatOutcome shown = Text(args.GetValue(0), args.text(1), args.cells().date_system());
  if (shown.refused())
    throw CannotCompute("the engine does not compute TEXT with " + shown.reason());
  if (shown.is_error()) return Result::Err(shown.error());
  return Value::Text(shown.text());
}

// https://support.microsoft.com/en-us/office/value-function-257d0108-07dc-437d-ae1c-bc2d3953d8c2
Result ValueFunction(Arguments& args) {
  Value value = args.GetValue(0);
  switch (value.kind()) {
    case Value::Kind::kError:
    case Value::Kind::kNumber:
      return value;
    case Value::Kind::kEmpty:
      return Value::Number(0);
    case Value::Kind::kBoolean:
      return Value::Err(Error::kValue);
    case Value::Kind::kText:
      if (DateTextDependsOnLocale(value.text()))
        Refuse(args, "the date text \"" + value.text() +
                         "\", whose day and month the workbook's locale decides");
      if (auto n = TextToNumber(value.text(), args.cells().date_system())) return Value::Number(*n);
      return Value::Err(Error::kValue);
  }
  return Value::Err(Error::kValue);
}

// https://support.microsoft.com/en-us/excel/t-function
// Of a reference, Excel reads the top-left cell (not the one crossing the formula's row); an
// error value is passed on.
Result T(Arguments& args) {
  const Result& given = args.Get(0);
  Value value;
  if (given.is_reference()) {
    const Area& area = given.reference().areas[0];
    if (args.array_mode() &&
        (given.reference().areas.size() > 1 || area.range.first_row != area.range.last_row ||
         area.range.first_column != area.range.last_column))
      Refuse(args, "a range in an array formula");
    value = args.cells().CellValue(area.sheet, area.range.first_row, area.range.first_column);
  } else if (given.is_array()) {
    Refuse(args, "an array");
  } else {
    value = given.value();
  }
  if (value.is_error()) return value;
  return Value::Text(value.is_text() ? value.text() : "");
}

// https://support.microsoft.com/en-us/office/char-function-bbd249c8-b36e-4a91-8017-1c133f9b837a
Result CharFunction(Arguments& args) {
  auto c = CharOfCode(static_cast<int>(std::max(-1L, std::min(256L, args.integer(0)))));
  if (!c) return Result::Err(Error::kValue);
  std::string out;
  AppendUtf8(&out, *c);
  return Value::Text(std::move(out));
}

char32_t FirstCharacter(const std::string& text) {
  size_t pos = 0;
  return DecodeUtf8(text, &pos);
}

// https://support.microsoft.com/en-us/office/code-function-c32b692b-2ed0-4a04-bdd9-75640144b928
Result CodeFunction(Arguments& args) {
  const std::string& text = args.text(0);
  if (text.empty()) return Result::Err(Error::kValue);
  auto code = CodeOfChar(FirstCharacter(text));
  if (!code) Refuse(args, "a character outside Windows-1252, which Excel's code page maps");
  return Value::Number(*code);
}

// https://support.microsoft.com/en-us/office/unichar-function-ffeb64f5-f131-44c6-b332-5cd72f0659b8
Result Unichar(Arguments& args) {
  long code = args.integer(0);
  if (code < 1 || code > 0x10FFFF) return Result::Err(Error::kValue);
  if (code >= 0xD800 && code <= 0xDFFF) return Result::Err(Error::kNA);
  std::string out;
  AppendUtf8(&out, static_cast<char32_t>(code));
  return Value::Text(std::move(out));
}

// https://support.microsoft.com/en-us/office/unicode-function-adb74aaa-a2a5-4dde-aff6-966e4e81f16f
Result UnicodeFunction(Arguments& args) {
  const std::string& text = args.text(0);
  if (text.empty()) return Result::Err(Error::kValue);
  return Value::Number(FirstCharacter(text));
}

// The texts of a delimiter argument (a text, a range or an array of them); an empty cell or an
// argument left out gives none.
std::optional<Error> DelimiterTexts(Arguments& args, int index, std::vector<std::string>* out) {
  if (index >= args.count() || args.missing(index)) return std::nullopt;
  std::optional<Error> error;
  ForEachValue(args.cells(), args.Get(index), false, [&](const Value& v) {
    if (v.is_error()) {
      error = v.error();
      return false;
    }
    if (!v.is_empty()) out->push_back(ToText(v));
    return true;
  });
  return error;
}

// A typed argument read after the delimiters, its default when left out; the error that
// decides the call.
std::optional<Error> TakeOptional(Arguments& args, int index) { return args.Take(index); }

// TEXTBEFORE and TEXTAFTER.
template <bool kBefore>
Result TextAroundFunction(Arguments& args) {
  const std::string& text = args.text(0);
  std::vector<std::string> delimiters;
  if (auto e = DelimiterTexts(args, 1, &delimiters)) return Result::Err(*e);
  if (delimiters.empty()) delimiters.push_back("");
  for (int i = 2; i <= 4; ++i)
    if (auto e = TakeOptional(args, i)) return Result::Err(*e);
  // instance_num is rounded down (-1.2 is -2), match_mode and match_end are 0 or 1.
  const double instance = std::floor(args.number(2)), mode = args.number(3), end = args.number(4);
  if ((mode != 0 && mode != 1) || (end != 0 && end != 1) || std::fabs(instance) > 1e9)
    return Result::Err(Error::kValue);
  size_t longer = 0;
  for (const std::string& d : delimiters) longer += Utf16Length(d) > Utf16Length(text);
  // A delimiter longer than the text is #VALUE! once instance_num is given, and not found
  // without it.
  if (longer == delimiters.size())
    return Result::Err(args.count() > 2 ? Error::kValue : Error::kNA);
  if (longer > 0) Refuse(args, "a delimiter longer than the text beside shorter ones");
  Piece piece =
      TextAround(text, delimiters, static_cast<long>(instance), mode == 1, end == 1, kBefore);
  switch (piece.failure) {
    case PieceFailure::kNone:
      return Value::Text(std::move(piece.text));
    case PieceFailure::kValue:
      return Result::Err(Error::kValue);
    case PieceFailure::kAmbiguous:
      Refuse(args, "delimiters that overlap, or an empty one past the first instance");
    case PieceFailure::kNotFound:
      break;
  }
  if (args.count() > 5 && !args.missing(5)) {
    Value if_not_found = args.GetValue(5);
    return if_not_found.is_empty() ? Value::Text("") : if_not_found;
  }
  return Result::Err(Error::kNA);
}

// https://support.microsoft.com/en-us/office/textsplit-function-b1ca414e-4c21-4ca0-b1b7-bdecace8a6e7
Result TextSplitFunction(Arguments& args) {
  const std::string& text = args.text(0);
  std::vector<std::string> columns, rows;
  if (auto e = DelimiterTexts(args, 1, &columns)) return Result::Err(*e);
  if (auto e = DelimiterTexts(args, 2, &rows)) return Result::Err(*e);
  if (columns.empty() && rows.empty()) return Result::Err(Error::kValue);
  for (const auto* list : {&columns, &rows})
    for (const std::string& d : *list)
      if (d.empty()) return Result::Err(Error::kValue);
  for (int i = 3; i <= 4; ++i)
    if (auto e = TakeOptional(args, i)) return Result::Err(*e);
  long mode = args.integer(4);
  if (mode != 0 && mode != 1) return Result::Err(Error::kValue);
  SplitText split = TextSplit(text, columns, rows, args.logical(3), mode == 1);
  if (split.ambiguous) Refuse(args, "delimiters that overlap");
  if (split.rows.empty()) Refuse(args, "a text of empty pieces only");
  Value pad = Value::Err(Error::kNA);
  if (args.count() > 5 && !args.missing(5)) pad = args.GetValue(5);
  size_t width = 0;
  for (const auto& row : split.rows) width = std::max(width, row.size());
  Array out{static_cast<int>(split.rows.size()), static_cast<int>(width), {}};
  for (const auto& row : split.rows)
    for (size_t c = 0; c < width; ++c)
      out.values.push_back(c < row.size() ? Value::Text(row[c]) : pad);
  if (out.rows == 1 && out.columns == 1) return out.values[0];
  return out;
}

// A number as VALUETOTEXT and ARRAYTOTEXT write it: as "&" writes it, but a small number in full
// rather than with an exponent (7.123456E-9 is "0.000000007123456").
std::string ValueNumberText(Arguments& args, double number) {
  std::string text = NumberToText(number);
  if (text.find('E') == std::string::npos) return text;
  if (std::fabs(number) >= 1)
    Refuse(args, "a number beyond 15 digits, whose writing Excel does not document");
  int digits = 14 - static_cast<int>(std::floor(std::log10(std::fabs(number))));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, number);
  text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// One value as VALUETOTEXT and ARRAYTOTEXT write it; `strict`: a text in quotes.
std::string ValueText(Arguments& args, const Value& v, bool strict) {
  switch (v.kind()) {
    case Value::Kind::kNumber:
      return ValueNumberText(args, v.number());
    case Value::Kind::kText: {
      if (!strict) return v.text();
      std::string out = "\"";
      for (char c : v.text()) {
        if (c == '"') out += '"';
        out += c;
      }
      return out + "\"";
    }
    case Value::Kind::kError:
      return std::string(ErrorText(v.error()));
    default:
      return ToText(v);
  }
}

// https://support.microsoft.com/en-us/office/valuetotext-function-5fff61a2-301a-4ab2-9ffa-0a5242a08fea
Result ValueToText(Arguments& args) {
  Value value = args.GetValue(0);
  if (auto e = TakeOptional(args, 1)) return Result::Err(*e);
  long format = args.integer(1);
  if (format != 0 && format != 1) return Result::Err(Error::kValue);
  return TooLongOr(ValueText(args, value, format == 1));
}

// https://support.microsoft.com/en-us/office/arraytotext-function-9cdcad46-2fa5-4c6b-ac92-14e7bc862b8b
Result ArrayToText(Arguments& args) {
  if (auto e = TakeOptional(args, 1)) return Result::Err(*e);
  long format = args.integer(1);
  if (format != 0 && format != 1) return Result::Err(Error::kValue);
  const bool strict = format == 1;
  Result given = args.Get(0);
  if (given.is_reference() && given.reference().areas.size() > 1) return Result::Err(Error::kValue);
  Grid grid(args.cells(), given);
  std::string out = strict ? "{" : "";
  for (int r = 0; r < grid.rows(); ++r)
    for (int c = 0; c < grid.columns(); ++c) {
      if (r > 0 || c > 0) out += !strict ? ", " : c == 0 ? ";" : ",";
      out += ValueText(args, grid.at(r, c), strict);
      if (out.size() > kMaxTextLength && Utf16Length(out) > kMaxTextLength)
        return Result::Err(Error::kValue);
    }
  if (strict) out += "}";
  return TooLongOr(std::move(out));
}

// A number rounded to `decimals` (left of the point when negative) and written with the format
// code `integer_part` followed by as many decimals.
Result FormatRounded(Arguments& args, double number, long decimals, const std::string& integer_part,
                     const std::string& negative_prefix, const std::string& negative_suffix) {
  if (decimals > 127) return Result::Err(Error::kValue);
  double rounded = Round(number, static_cast<double>(std::max(-400L, decimals)));
  std::string code = integer_part;
  if (decimals > 0) code += "." + std::string(static_cast<size_t>(decimals), '0');
  FormatOutcome shown = Text(Value::Number(std::fabs(rounded)), code, args.cells().date_system());
  if (shown.refused())
    throw CannotCompute("the engine does not compute this with " + shown.reason());
  if (shown.is_error()) return Result::Err(shown.error());
  if (rounded < 0) return Value::Text(negative_prefix + shown.text() + negative_suffix);
  return Value::Text(shown.text());
}

// https://support.microsoft.com/en-us/office/dollar-function-a6cd05d9-9740-4ad3-a469-8109d18ff611
// "$#,##0.00_);($#,##0.00)", in en-US as the engine reads every text.
Result Dollar(Arguments& args) {
  return FormatRounded(args, args.number(0), args.integer(1), "$#,##0", "(", ")");
}

// https://support.microsoft.com/en-us/office/fixed-function-ffd5723c-324c-45e9-8b96-e41be2a8274a
Result Fixed(Arguments& args) {
  return FormatRounded(args, args.number(0), args.integer(1), args.logical(2) ? "0" : "#,##0", "-",
                       "");
}

// https://support.microsoft.com/en-us/office/numbervalue-function-1b05c8cf-2bfa-4437-af70-596c7ea7d879
// Without its separators the function reads the locale's, which the workbook does not record:
// a text with a point or a comma is then refused.
Result NumberValueFunction(Arguments& args) {
  std::string text;
  for (char c : args.text(0))
    if (c != ' ') text += c;
  const bool given = args.count() >= 3 && !args.missing(1) && !args.missing(2);
  if (!given && text.find_first_of(".,") != std::string::npos)
    Refuse(args, "a separator left out, which the locale decides");
  const char decimal = given && !args.text(1).empty() ? args.text(1)[0] : '.';
  const char group = given && !args.text(2).empty() ? args.text(2)[0] : ',';
  if (given && (args.text(1).empty() || args.text(2).empty() || decimal == group))
    Refuse(args, "separators empty or alike");
  if (text.empty()) return Value::Number(0);
  int percents = 0;
  while (!text.empty() && text.back() == '%') text.pop_back(), ++percents;
  std::string plain;
  bool seen_decimal = false;
  for (char c : text) {
    if (c == decimal) {
      if (seen_decimal) return Result::Err(Error::kValue);
      seen_decimal = true;
      plain += '.';
    } else if (c == group) {
      if (seen_decimal) return Result::Err(Error::kValue);
    } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E') {
      plain += c;
    } else {
      Refuse(args, "a text with characters beyond digits, signs and separators");
    }
  }
  auto n = ParseNumberText(plain);
  if (!n || plain.find(',') != std::string::npos) return Result::Err(Error::kValue);
  double value = *n;
  for (int i = 0; i < percents; ++i) value /= 100;
  return NumberValue(value);
}

constexpr ArgRule kText = arg::Text();
constexpr ArgRule kNumber = arg::Number();
constexpr ArgRule kCount = arg::Number().Or(1);  // LEFT's and RIGHT's num_chars
constexpr ArgRule kStart = arg::Number().Or(1);  // FIND's and SEARCH's start_num

const FunctionEntry kFunctions[] = {
    {"ARRAYTOTEXT", 1, 2, {arg::Array(), arg::Integer()}, 0, false, ArrayToText},
    {"CHAR", 1, 1, {arg::Integer()}, 0, false, CharFunction},
    // https://support.microsoft.com/en-us/office/clean-function-26f3d7c5-475f-4a9c-90e5-4b8ba987ba41
    {"CLEAN", 1, 1, {kText}, 0, false, Transform<Clean>},
    {"CODE", 1, 1, {kText}, 0, false, CodeFunction},
    {"CONCAT", 1, 253, {arg::Any()}, 1, false, Concat},
    {"CONCATENATE", 1, 255, {arg::Value()}, 1, false, Concatenate},
    {"DOLLAR", 1, 2, {kNumber, arg::Integer().Or(2)}, 0, false, Dollar},
    {"EXACT", 2, 2, {kText, kText}, 0, false, Exact},
    // https://support.microsoft.com/en-us/office/find-findb-functions-c7912941-af2a-4bdf-a553-d0d89b0a0628
    {"FIND", 2, 3, {kText, kText, kStart}, 0, false, Locate<Find>},
    {"FIXED", 1, 3, {kNumber, arg::Integer().Or(2), arg::Logical()}, 0, false, Fixed},
    {"LEFT", 1, 2, {kText, kCount}, 0, false, LeftFunction},
    {"LEN", 1, 1, {kText}, 0, false, LenFunction},
    // https://support.microsoft.com/en-us/office/lower-function-3f21df02-a80c-44b2-afaf-81358f9fdeb4
    {"LOWER", 1, 1, {kText}, 0, false, Transform<LowerText>},
    {"MID", 3, 3, {kText, kNumber, kNumber}, 0, false, MidFunction},
    {"NUMBERVALUE", 1, 3, {kText, kText, kText}, 0, false, NumberValueFunction},
    // https://support.microsoft.com/en-us/excel/proper-function
    {"PROPER", 1, 1, {kText}, 0, false, Transform<Proper>},
    {"REPLACE", 4, 4, {kText, kNumber, kNumber, kText}, 0, false, ReplaceFunction},
    {"REPT", 2, 2, {kText, kNumber.AtLeast(0, Error::kValue)}, 0, false, Rept},
    {"RIGHT", 1, 2, {kText, kCount}, 0, false, RightFunction},
    // https://support.microsoft.com/en-us/office/search-searchb-functions-9ab04538-0e55-4719-a72e-b6f54513b495
    {"SEARCH", 2, 3, {kText, kText, kStart}, 0, false, Locate<Search>},
    {"SUBSTITUTE", 3, 4, {kText, kText, kText, kNumber}, 0, false, SubstituteFunction},
    {"T", 1, 1, {arg::Reference()}, 0, false, T},
    {"TEXT", 2, 2, {arg::Value().ErrorsPass(), kText}, 0, false, TextFunction},
    {"TEXTAFTER",
     2,
     6,
     {kText, arg::Array(), arg::Number().Or(1), arg::Number(), arg::Number(), arg::Value()},
     0,
     false,
     TextAroundFunction<false>},
    {"TEXTBEFORE",
     2,
     6,
     {kText, arg::Array(), arg::Number().Or(1), arg::Number(), arg::Number(), arg::Value()},
     0,
     false,
     TextAroundFunction<true>},
    {"TEXTJOIN", 3, 254, {arg::Any(), arg::Logical(), arg::Any()}, 1, false, TextJoin},
    {"TEXTSPLIT",
     2,
     6,
     {kText, arg::Array(), arg::Array(), arg::Logical(), arg::Integer(), arg::Value()},
     0,
     false,
     TextSplitFunction},
    // https://support.microsoft.com/en-us/office/trim-function-410388fa-c5df-49c6-b16c-9e5630b479f9
    {"TRIM", 1, 1, {kText}, 0, false, Transform<Trim>},
    // https://support.microsoft.com/en-us/office/upper-function-c11f29b3-d1a3-4537-8df6-04d0049963d6
    {"UNICHAR", 1, 1, {arg::Integer()}, 0, false, Unichar},
    {"UNICODE", 1, 1, {kText}, 0, false, UnicodeFunction},
    {"UPPER", 1, 1, {kText}, 0, false, Transform<UpperText>},
    {"VALUE", 1, 1, {arg::Value()}, 0, false, ValueFunction},
    {"VALUETOTEXT", 1, 2, {arg::Value(), arg::Integer()}, 0, false, ValueToText},
};

}  // namespace

std::span<const FunctionEntry> TextFunctions() { return kFunctions; }

}  // namespace corvatel::engine
