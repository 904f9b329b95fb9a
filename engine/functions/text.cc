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
Result LeftFunction(Arguments& args) {
  std::string text;
  if (auto e = args.Text(0, text)) return Result::Err(*e);
  NumberOrError count = OptionalNumber(args, 1, 1);
  if (!count.ok()) return Result::Err(count.error());
  return Cut(args, Left(text, count.number()));
}

// https://support.microsoft.com/en-us/office/right-rightb-functions-240267ee-9afa-4639-a02b-f19e1786cf2f
Result RightFunction(Arguments& args) {
  std::string text;
  if (auto e = args.Text(0, text)) return Result::Err(*e);
  NumberOrError count = OptionalNumber(args, 1, 1);
  if (!count.ok()) return Result::Err(count.error());
  return Cut(args, Right(text, count.number()));
}

// https://support.microsoft.com/en-us/office/mid-midb-functions-d5f9e25c-d7d6-472e-b568-4ecb12433028
Result MidFunction(Arguments& args) {
  std::string text;
  if (auto e = args.Text(0, text)) return Result::Err(*e);
  NumberOrError start = args.Number(1);
  if (!start.ok()) return Result::Err(start.error());
  NumberOrError count = args.Number(2);
  if (!count.ok()) return Result::Err(count.error());
  return Cut(args, Mid(text, start.number(), count.number()));
}

// https://support.microsoft.com/en-us/office/len-lenb-functions-29236f94-cedc-429d-affd-b5e33d2c67cb
Result LenFunction(Arguments& args) {
  std::string text;
  if (auto e = args.Text(0, text)) return Result::Err(*e);
  return Value::Number(Len(text));
}

// UPPER, LOWER, PROPER and TRIM: a text in, a text out.
template <std::string (*F)(std::string_view)>
Result Transform(Arguments& args) {
  std::string text;
  if (auto e = args.Text(0, text)) return Result::Err(*e);
  return Value::Text(F(text));
}

// https://support.microsoft.com/en-us/office/exact-function-d3087698-fc15-4a15-9631-12575cf29926
Result Exact(Arguments& args) {
  std::string a, b;
  if (auto e = args.Text(0, a)) return Result::Err(*e);
  if (auto e = args.Text(1, b)) return Result::Err(*e);
  return Value::Boolean(a == b);
}

// FIND and SEARCH.
template <NumberOrError (*F)(std::string_view, std::string_view, double)>
Result Locate(Arguments& args) {
  std::string wanted, within;
  if (auto e = args.Text(0, wanted)) return Result::Err(*e);
  if (auto e = args.Text(1, within)) return Result::Err(*e);
  NumberOrError start = OptionalNumber(args, 2, 1);
  if (!start.ok()) return Result::Err(start.error());
  return F(wanted, within, start.number()).ToValue();
}

Result TooLongOr(std::string text) {
  if (Utf16Length(text) > kMaxTextLength) return Result::Err(Error::kValue);
  return Value::Text(std::move(text));
}

// https://support.microsoft.com/en-us/excel/substitute-function
Result SubstituteFunction(Arguments& args) {
  std::string text, old_text, new_text;
  if (auto e = args.Text(0, text)) return Result::Err(*e);
  if (auto e = args.Text(1, old_text)) return Result::Err(*e);
  if (auto e = args.Text(2, new_text)) return Result::Err(*e);
  if (LeftEmpty(args, 3)) Refuse(args, "instance_num left empty");
  if (args.count() < 4) return TooLongOr(Substitute(text, old_text, new_text));
  NumberOrError instance = args.Number(3);
  if (!instance.ok()) return Result::Err(instance.error());
  auto out = SubstituteInstance(text, old_text, new_text, instance.number());
  if (!out) return Result::Err(Error::kValue);
  return TooLongOr(std::move(*out));
}

// https://support.microsoft.com/en-us/excel/replace-function
Result ReplaceFunction(Arguments& args) {
  std::string text, new_text;
  if (auto e = args.Text(0, text)) return Result::Err(*e);
  NumberOrError start = args.Number(1);
  if (!start.ok()) return Result::Err(start.error());
  NumberOrError count = args.Number(2);
  if (!count.ok()) return Result::Err(count.error());
  if (auto e = args.Text(3, new_text)) return Result::Err(*e);
  auto out = Replace(text, start.number(), count.number(), new_text);
  if (out.is_error()) return Result::Err(out.error());
  if (out.splits_pair()) Refuse(args, "a position inside a character outside the BMP");
  return TooLongOr(out.text());
}

// https://learn.microsoft.com/en-us/office/vba/api/excel.worksheetfunction.rept
Result Rept(Arguments& args) {
  std::string text;
  if (auto e = args.Text(0, text)) return Result::Err(*e);
  NumberOrError times = args.Number(1);
  if (!times.ok()) return Result::Err(times.error());
  if (times.number() < 0) return Result::Err(Error::kValue);
  if (text.empty()) return Value::Text("");
  double length = static_cast<double>(Utf16Length(text)) * std::trunc(times.number());
  if (length > kMaxTextLength) return Result::Err(Error::kValue);
  std::string out;
  for (long i = 0; i < static_cast<long>(times.number()); ++i) out += text;
  return Value::Text(std::move(out));
}

// https://support.microsoft.com/en-us/office/concatenate-function-8f8ae884-2ca8-4f7a-b093-75d702bea31d
Result Concatenate(Arguments& args) {
  std::string out;
  for (int i = 0; i < args.count(); ++i) {
    std::string piece;
    if (auto e = args.Text(i, piece)) return Result::Err(*e);
    out += piece;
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
  Value ignore = ToBoolean(args.GetValue(1));
  if (ignore.is_error()) return ignore;
  std::string out;
  size_t joined = 0;
  bool too_long = false;
  error = ForEachText(args, 2, !ignore.boolean(), [&](const std::string& text) {
    if (ignore.boolean() && text.empty()) return true;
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
  Value value = args.GetValue(0);
  if (value.is_error()) return value;
  std::string format;
  if (auto e = args.Text(1, format)) return Result::Err(*e);
  FormatOutcome shown = Text(value, format, args.cells().date_system());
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

const FunctionEntry kFunctions[] = {
    {"CONCAT", 1, 253, "x", 1, false, Concat},
    {"CONCATENATE", 1, 255, "v", 1, false, Concatenate},
    {"EXACT", 2, 2, "vv", 0, false, Exact},
    // https://support.microsoft.com/en-us/office/find-findb-functions-c7912941-af2a-4bdf-a553-d0d89b0a0628
    {"FIND", 2, 3, "vvv", 0, false, Locate<Find>},
    {"LEFT", 1, 2, "vv", 0, false, LeftFunction},
    {"LEN", 1, 1, "v", 0, false, LenFunction},
    // https://support.microsoft.com/en-us/office/lower-function-3f21df02-a80c-44b2-afaf-81358f9fdeb4
    {"LOWER", 1, 1, "v", 0, false, Transform<LowerText>},
    {"MID", 3, 3, "vvv", 0, false, MidFunction},
    // https://support.microsoft.com/en-us/excel/proper-function
    {"PROPER", 1, 1, "v", 0, false, Transform<Proper>},
    {"REPLACE", 4, 4, "vvvv", 0, false, ReplaceFunction},
    {"REPT", 2, 2, "vv", 0, false, Rept},
    {"RIGHT", 1, 2, "vv", 0, false, RightFunction},
    // https://support.microsoft.com/en-us/office/search-searchb-functions-9ab04538-0e55-4719-a72e-b6f54513b495
    {"SEARCH", 2, 3, "vvv", 0, false, Locate<Search>},
    {"SUBSTITUTE", 3, 4, "vvvv", 0, false, SubstituteFunction},
    {"T", 1, 1, "v", 0, false, T},
    {"TEXT", 2, 2, "vv", 0, false, TextFunction},
    {"TEXTJOIN", 3, 254, "xvx", 1, false, TextJoin},
    // https://support.microsoft.com/en-us/office/trim-function-410388fa-c5df-49c6-b16c-9e5630b479f9
    {"TRIM", 1, 1, "v", 0, false, Transform<Trim>},
    // https://support.microsoft.com/en-us/office/upper-function-c11f29b3-d1a3-4537-8df6-04d0049963d6
    {"UPPER", 1, 1, "v", 0, false, Transform<UpperText>},
    {"VALUE", 1, 1, "v", 0, false, ValueFunction},
};

}  // namespace

std::span<const FunctionEntry> TextFunctions() { return kFunctions; }

}  // namespace corvatel::engine
