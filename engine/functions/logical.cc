// IF, IFS, IFERROR, IFNA, SWITCH, CHOOSE, AND, OR, XOR, NOT, TRUE, FALSE. The conditional ones
// evaluate only the argument they choose, as Excel does.
#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"

namespace corvatel::engine {

namespace {

// A branch the call chose: left out, it is 0.
Result Branch(Arguments& args, int index) {
  if (args.missing(index)) return Value::Number(0);
  return args.Get(index);
}

// https://support.microsoft.com/en-us/office/if-function-69aed7c9-4e8a-4755-a9bc-aa8bbff73be2
Result If(Arguments& args) {
  bool condition = args.logical(0);
  int branch = condition ? 1 : 2;
  if (branch >= args.count()) return Value::Boolean(condition);
  return Branch(args, branch);
}

// https://support.microsoft.com/en-us/office/ifs-function-36329a26-37b2-467c-972b-4a39bd951d45
// The page gives #VALUE! for a test that is neither TRUE nor FALSE, where IF reads numbers and
// the texts "TRUE" and "FALSE"; such a test is refused.
Result Ifs(Arguments& args) {
  if (args.count() % 2) Refuse(args, "a test without its value, which Excel refuses on entry");
  for (int i = 0; i + 1 < args.count(); i += 2) {
    Value test = args.GetValue(i);
    Value condition = ToBoolean(test);
    if (condition.is_error()) return condition;
    if (!test.is_boolean() && !test.is_empty())
      Refuse(args, "a test that is " + Describe(test) + ", neither TRUE nor FALSE");
    if (condition.boolean()) return Branch(args, i + 1);
  }
  return Result::Err(Error::kNA);
}

// IFERROR's and IFNA's pages read an empty cell as "", where a formula reading an empty cell
// shows 0; which one Excel gives is not certain, so that case is refused.
Result NotEmpty(Arguments& args, Value value) {
  if (value.is_empty()) Refuse(args, "an empty cell, which its page reads as \"\"");
  return value;
}

// https://support.microsoft.com/en-us/office/iferror-function-c526fd07-caeb-47b8-8bb6-63f3e417f611
Result IfError(Arguments& args) {
  Value value = args.GetValue(0);
  if (!value.is_error()) return NotEmpty(args, std::move(value));
  if (args.missing(1)) return Value::Number(0);
  return NotEmpty(args, args.GetValue(1));
}

// https://support.microsoft.com/en-us/office/ifna-function-6626c961-a569-42fc-a49d-79b4951fd461
Result IfNa(Arguments& args) {
  Value value = args.GetValue(0);
  if (!value.is_error() || value.error() != Error::kNA) return NotEmpty(args, std::move(value));
  if (args.missing(1)) return Value::Number(0);
  return NotEmpty(args, args.GetValue(1));
}

// https://support.microsoft.com/en-us/office/switch-function-47ab33c0-28ce-4530-8a45-d532ec4aa25e
Result Switch(Arguments& args) {
  Value expression = args.GetValue(0);
  if (expression.is_error()) return expression;
  int i = 1;
  for (; i + 1 < args.count(); i += 2) {
    Value candidate = args.GetValue(i);
    if (candidate.is_error()) return candidate;
    if (CompareValues(expression, candidate) == 0 &&
        (expression.kind() == candidate.kind() || expression.is_empty() || candidate.is_empty()))
      return Branch(args, i + 1);
  }
  if (i < args.count()) return Branch(args, i);
  return Result::Err(Error::kNA);
}

// https://support.microsoft.com/en-us/office/choose-function-fc5c184f-cb62-4ec7-a46e-38653b98f5bc
Result Choose(Arguments& args) {
  long chosen = args.integer(0);
  if (chosen >= args.count()) return Result::Err(Error::kValue);
  return Branch(args, static_cast<int>(chosen));
}

// AND, OR and XOR: the booleans and numbers of ranges and arrays (texts and empty cells
// skipped), an argument typed in read as a boolean; #VALUE! when there is none.
// https://support.microsoft.com/en-us/office/and-function-5f19b2e8-e1df-4408-897a-ce285a19e9d9
enum class Join { kAnd, kOr, kXor };

Result Fold(Arguments& args, Join join) {
  bool any = false, result = join == Join::kAnd;
  auto take = [&](bool b) {
    any = true;
    switch (join) {
      case Join::kAnd:
        result = result && b;
        break;
      case Join::kOr:
        result = result || b;
        break;
      case Join::kXor:
        result = result != b;
        break;
    }
  };
  for (int i = 0; i < args.count(); ++i) {
    if (args.missing(i))
      Refuse(args, "an argument left empty, whose reading Excel does not document");
    Result r = args.Get(i);
    if (r.is_value()) {
      Value b = ToBoolean(r.value());
      if (b.is_error()) return b;
      take(b.boolean());
      continue;
    }
    std::optional<Error> error;
    ForEachValue(args.cells(), r, false, [&](const Value& v) {
      if (v.is_error()) error = v.error();
      if (v.is_number()) take(v.number() != 0);
      if (v.is_boolean()) take(v.boolean());
      return !error;
    });
    if (error) return Result::Err(*error);
  }
  if (!any) return Result::Err(Error::kValue);
  return Value::Boolean(result);
}

Result And(Arguments& args) { return Fold(args, Join::kAnd); }
// https://support.microsoft.com/en-us/office/or-function-7d17ad14-8700-4281-b308-00b131e22af0
Result Or(Arguments& args) { return Fold(args, Join::kOr); }
// https://support.microsoft.com/en-us/excel/xor-function: TRUE when an odd number of its
// values are TRUE.
Result Xor(Arguments& args) { return Fold(args, Join::kXor); }

// https://support.microsoft.com/en-us/office/not-function-9cfc6011-a054-40c7-a140-cd4ba2d87d77
Result Not(Arguments& args) { return Value::Boolean(!args.logical(0)); }

Result True(Arguments&) { return Value::Boolean(true); }
Result False(Arguments&) { return Value::Boolean(false); }

const FunctionEntry kFunctions[] = {
    {"AND", 1, 255, {arg::Any()}, 1, false, And},
    {"CHOOSE", 2, 255, {arg::Integer().AtLeast(1, Error::kValue), arg::Branch()}, 1, false, Choose},
    {"FALSE", 0, 0, {}, 0, false, False},
    {"IF", 1, 3, {arg::Logical(), arg::Branch(), arg::Branch()}, 0, false, If},
    {"IFERROR", 2, 2, {arg::Value(), arg::Value()}, 0, false, IfError},
    {"IFNA", 2, 2, {arg::Value(), arg::Value()}, 0, false, IfNa},
    {"IFS", 2, 254, {arg::Value(), arg::Branch()}, 2, false, Ifs},
    {"NOT", 1, 1, {arg::Logical()}, 0, false, Not},
    {"OR", 1, 255, {arg::Any()}, 1, false, Or},
    {"SWITCH", 3, 254, {arg::Value(), arg::Value()}, 1, false, Switch},
    {"TRUE", 0, 0, {}, 0, false, True},
    {"XOR", 1, 254, {arg::Any()}, 1, false, Xor},
};

}  // namespace

std::span<const FunctionEntry> LogicalFunctions() { return kFunctions; }

}  // namespace corvatel::engine
