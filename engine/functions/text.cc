// LEFT, RIGHT, MID, LEN, UPPER, LOWER, PROPER, TRIM, EXACT, FIND, SEARCH, SUBSTITUTE, REPLACE,
// REPT, CONCATENATE, CONCAT, TEXTJOIN, TEXT, VALUE and T, on engine/rules' text rules: lengths
// and positions in UTF-16 units as Excel counts them.
#include <cmath>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/text_format.h"
#include "engine/rules/text_functions.h"
#include "engine/rules/text_number.h"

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
      if (auto n = TextToNumber(value.text(), args.cells().date_system())) return Value::Number(*n);
      return Value::Err(Error::kValue);
  }
  return Value::Err(Error::kValue);
}

// https://support.microsoft.com/en-us/excel/t-function
// The page does not say what an error value gives.
Result T(Arguments& args) {
  Value value = args.GetValue(0);
  if (value.is_error()) Refuse(args, "an error value, for which Excel documents no result");
  return Value::Text(value.is_text() ? value.text() : "");
}

constexpr ArgSpec kText = arg::Text();
constexpr ArgSpec kNumber = arg::Number();
constexpr ArgSpec kCount = arg::Number().Or(1);  // LEFT's and RIGHT's num_chars
constexpr ArgSpec kStart = arg::Number().Or(1);  // FIND's and SEARCH's start_num

const FunctionEntry kFunctions[] = {
    {"CONCAT", 1, 253, {arg::Any()}, 1, false, Concat},
    {"CONCATENATE", 1, 255, {arg::Value()}, 1, false, Concatenate},
    {"EXACT", 2, 2, {kText, kText}, 0, false, Exact},
    // https://support.microsoft.com/en-us/office/find-findb-functions-c7912941-af2a-4bdf-a553-d0d89b0a0628
    {"FIND", 2, 3, {kText, kText, kStart}, 0, false, Locate<Find>},
    {"LEFT", 1, 2, {kText, kCount}, 0, false, LeftFunction},
    {"LEN", 1, 1, {kText}, 0, false, LenFunction},
    // https://support.microsoft.com/en-us/office/lower-function-3f21df02-a80c-44b2-afaf-81358f9fdeb4
    {"LOWER", 1, 1, {kText}, 0, false, Transform<LowerText>},
    {"MID", 3, 3, {kText, kNumber, kNumber}, 0, false, MidFunction},
    // https://support.microsoft.com/en-us/excel/proper-function
    {"PROPER", 1, 1, {kText}, 0, false, Transform<Proper>},
    {"REPLACE", 4, 4, {kText, kNumber, kNumber, kText}, 0, false, ReplaceFunction},
    {"REPT", 2, 2, {kText, kNumber.AtLeast(0, Error::kValue)}, 0, false, Rept},
    {"RIGHT", 1, 2, {kText, kCount}, 0, false, RightFunction},
    // https://support.microsoft.com/en-us/office/search-searchb-functions-9ab04538-0e55-4719-a72e-b6f54513b495
    {"SEARCH", 2, 3, {kText, kText, kStart}, 0, false, Locate<Search>},
    {"SUBSTITUTE", 3, 4, {kText, kText, kText, kNumber}, 0, false, SubstituteFunction},
    {"T", 1, 1, {arg::Value()}, 0, false, T},
    {"TEXT", 2, 2, {arg::Value().ErrorsPass(), kText}, 0, false, TextFunction},
    {"TEXTJOIN", 3, 254, {arg::Any(), arg::Logical(), arg::Any()}, 1, false, TextJoin},
    // https://support.microsoft.com/en-us/office/trim-function-410388fa-c5df-49c6-b16c-9e5630b479f9
    {"TRIM", 1, 1, {kText}, 0, false, Transform<Trim>},
    // https://support.microsoft.com/en-us/office/upper-function-c11f29b3-d1a3-4537-8df6-04d0049963d6
    {"UPPER", 1, 1, {kText}, 0, false, Transform<UpperText>},
    {"VALUE", 1, 1, {arg::Value()}, 0, false, ValueFunction},
};

}  // namespace

std::span<const FunctionEntry> TextFunctions() { return kFunctions; }

}  // namespace corvatel::engine
