// COUNT, COUNTA, COUNTBLANK, AVERAGE, MIN and MAX over lists of arguments, each read as its
// page says (argument_values.h).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"

namespace corvatel::engine {

namespace {

// https://support.microsoft.com/en-us/office/average-function-047bac88-d466-426c-a32b-8f33eb960cf6
Result Average(Arguments& args) {
  double sum = 0, count = 0;
  if (auto error = ForEachNumber(args, 0, false, [&](double n) { sum += n, ++count; }))
    return Result::Err(*error);
  if (count == 0) return Result::Err(Error::kDiv0);
  return NumberValue(sum / count);
}

// MIN and MAX: 0 when the arguments hold no number.
// https://support.microsoft.com/en-us/office/max-function-e0012414-9ac8-4b34-9a47-73e662c08098
template <bool kMax>
Result Extreme(Arguments& args) {
  double best =
      kMax ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (auto error = ForEachNumber(
          args, 0, false, [&](double n) { best = kMax ? std::max(best, n) : std::min(best, n); }))
    return Result::Err(*error);
  return NumberValue(std::isfinite(best) ? best : 0);
}

// Typed as an argument, a number, a boolean and a text that reads as a number count; of a range
// or an array only the numbers.
// https://support.microsoft.com/en-us/office/count-function-a59cd7fc-b623-4d93-87a4-d23bf411294c
Result Count(Arguments& args) {
  double count = 0;
  for (int i = 0; i < args.count(); ++i) {
    if (args.missing(i))
      Refuse(args, "an argument left empty, whose reading Excel does not document");
    Result r = args.Get(i);
    if (r.is_value()) {
      const Value& v = r.value();
      if (v.is_number() || v.is_boolean() || (v.is_text() && ToNumber(v).ok())) ++count;
      continue;
    }
    ForEachValue(args.cells(), r, false, [&](const Value& v) {
      count += v.is_number();
      return true;
    });
  }
  return Value::Number(count);
}

// Every value that is not empty, error values and empty texts included.
// https://support.microsoft.com/en-us/office/counta-function-7dc98875-d5c1-46f1-9a82-53f3219e2509
Result CountA(Arguments& args) {
  double count = 0;
  for (int i = 0; i < args.count(); ++i) {
    if (args.missing(i))
      Refuse(args, "an argument left empty, whose reading Excel does not document");
    Result r = args.Get(i);
    if (r.is_value()) {
      ++count;
      continue;
    }
    ForEachValue(args.cells(), r, false, [&](const Value& v) {
      count += !v.is_empty();
      return true;
    });
  }
  return Value::Number(count);
}

// Empty cells and cells whose formula gives "", not cells holding 0.
// https://support.microsoft.com/en-us/excel/countblank-function
Result CountBlank(Arguments& args) {
  Result r = args.Get(0);
  if (r.is_value() && r.value().is_error()) return r;
  if (!r.is_reference()) Refuse(args, "an argument that is not a reference");
  if (r.reference().areas.size() != 1) return Result::Err(Error::kValue);
  const cells::RangeAddress& range = r.reference().areas[0].range;
  double count = static_cast<double>(range.rows()) * range.columns();
  ForEachValue(args.cells(), r, false, [&](const Value& v) {
    count -= !(v.is_empty() || (v.is_text() && v.text().empty()));
    return true;
  });
  return Value::Number(count);
}

const FunctionEntry kFunctions[] = {
    {"AVERAGE", 1, 255, {arg::Any()}, 1, false, Average},
    {"COUNT", 1, 255, {arg::Any()}, 1, false, Count},
    {"COUNTA", 1, 255, {arg::Any()}, 1, false, CountA},
    {"COUNTBLANK", 1, 1, {arg::Reference()}, 0, false, CountBlank},
    {"MAX", 1, 255, {arg::Any()}, 1, false, Extreme<true>},
    // https://support.microsoft.com/en-us/office/min-function-61635d12-920f-4ce2-a70f-96f202dcc152
    {"MIN", 1, 255, {arg::Any()}, 1, false, Extreme<false>},
};

}  // namespace

std::span<const FunctionEntry> StatisticalFunctions() { return kFunctions; }

}  // namespace corvatel::engine
