// ISNUMBER, ISTEXT, ISBLANK, ISERROR, ISERR, ISNA, ISLOGICAL, ISODD, ISEVEN, NA, N.
#include <cmath>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"

namespace corvatel::engine {

namespace {

// https://support.microsoft.com/en-us/office/is-functions-0f2d7971-6019-40a0-a171-f2d869135665
template <bool (*Test)(const Value&)>
Result Is(Arguments& args) {
  return Value::Boolean(Test(args.GetValue(0)));
}
bool Number(const Value& v) { return v.is_number(); }
bool Text(const Value& v) { return v.is_text(); }
bool Blank(const Value& v) { return v.is_empty(); }
bool Logical(const Value& v) { return v.is_boolean(); }
bool AnyError(const Value& v) { return v.is_error(); }
bool ErrorButNa(const Value& v) { return v.is_error() && v.error() != Error::kNA; }
bool Na(const Value& v) { return v.is_error() && v.error() == Error::kNA; }

// https://support.microsoft.com/en-us/office/na-function-5469c2d1-a90c-4fb5-9bbc-64bd9bb6b47c
Result NaFunction(Arguments&) { return Result::Err(Error::kNA); }

// https://support.microsoft.com/en-us/office/n-function-a624cad1-3635-4208-b54a-29733d1278c9
Result N(Arguments& args) {
  Value v = args.GetValue(0);
  if (v.is_number() || v.is_error()) return v;
  if (v.is_boolean()) return Value::Number(v.boolean() ? 1 : 0);
  return Value::Number(0);
}

// https://support.microsoft.com/en-us/excel/iseven-function and isodd-function: the number
// truncated; TRUE and FALSE are #VALUE!, as in the Analysis ToolPak's functions.
template <bool kOdd>
Result IsOddOrEven(Arguments& args) {
  if (args.missing(0)) Refuse(args, "an argument left empty, whose reading Excel does not document");
  const bool odd = std::fmod(std::trunc(std::fabs(args.number(0))), 2) == 1;
  return Value::Boolean(odd == kOdd);
}

const FunctionEntry kFunctions[] = {
    {"ISBLANK", 1, 1, {arg::Value()}, 0, false, Is<Blank>},
    {"ISERR", 1, 1, {arg::Value()}, 0, false, Is<ErrorButNa>},
    {"ISERROR", 1, 1, {arg::Value()}, 0, false, Is<AnyError>},
    {"ISLOGICAL", 1, 1, {arg::Value()}, 0, false, Is<Logical>},
    {"ISEVEN", 1, 1, {arg::Number().NoLogical()}, 0, false, IsOddOrEven<false>},
    {"ISNA", 1, 1, {arg::Value()}, 0, false, Is<Na>},
    {"ISNUMBER", 1, 1, {arg::Value()}, 0, false, Is<Number>},
    {"ISODD", 1, 1, {arg::Number().NoLogical()}, 0, false, IsOddOrEven<true>},
    {"ISTEXT", 1, 1, {arg::Value()}, 0, false, Is<Text>},
    {"N", 1, 1, {arg::Value()}, 0, false, N},
    {"NA", 0, 0, {}, 0, false, NaFunction},
};

}  // namespace

std::span<const FunctionEntry> InformationFunctions() { return kFunctions; }

}  // namespace corvatel::engine
