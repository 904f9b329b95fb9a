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
// The page gives #VALUE! for a test that is neither TRUE nor FALSE. Excel's saved results read a
// number as IF does (IFS(1,3) is 3, IFS(0,12) #N/A) and an empty cell as FALSE, and give
// #VALUE! for the texts "1" and "world"; the texts "TRUE" and "FALSE", which IF reads, are
// refused, what IFS makes of them being shown nowhere.
Result Ifs(Arguments& args) {
  if (args.count() % 2) Refuse(args, "a test without its value, which Excel refuses on entry");
  for (int i = 0; i + 1 < args.count(); i += 2) {
    Value test = args.GetValue(i);
    Value condition = ToBoolean(test);
    if (condition.is_error()) return condition;
    if (test.is_text())
      Refuse(args, "a test that is " + Describe(test) + ", neither TRUE nor FALSE");
    if (condition.boolean()) return Branch(args, i + 1);
  }
  return Result::Err(Error::kNA);
}

// IFERROR's and IFNA's pages read an empty cell as "", but Excel's saved results give 0 for an
// empty value and an empty value_if_error alike: IFERROR(Z99,"err") and IFNA(NA(),B3), B3 empty,
// are 0, as a formula reading an empty cell is.
Result NotEmpty(Arguments&, Value value) {
  if (value.is_empty()) return Value::Number(0);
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

enum class Fold { kAnd, kOr, kXor };

// AND, OR and XOR: the booleans and numbers of ranges and arrays (texts and empty cells
// skipped), an argument typed in read as a boolean, but the text "" passed over as Excel's saved
// results have it (AND("",TRUE) is TRUE, XOR("") #VALUE!); #VALUE! when there is none.
// https://support.microsoft.com/en-us/office/and-function-5f19b2e8-e1df-4408-897a-ce285a19e9d9
Result Folded(Arguments& args, Fold fold) {
  bool any = false, result = fold == Fold::kAnd;
  auto take = [&](bool b) {
    any = true;
    result = fold == Fold::kAnd ? (result && b) : fold == Fold::kOr ? (result || b) : (result != b);
  };
  for (int i = 0; i < args.count(); ++i) {
    if (args.missing(i))
      Refuse(args, "an argument left empty, whose reading Excel does not document");
    Result r = args.Get(i);
    if (r.is_value()) {
      if (r.value().is_text() && r.value().text().empty()) continue;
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

Result And(Arguments& args) { return Folded(args, Fold::kAnd); }
// https://support.microsoft.com/en-us/office/or-function-7d17ad14-8700-4281-b308-00b131e22af0
Result Or(Arguments& args) { return Folded(args, Fold::kOr); }
// https://support.microsoft.com/en-us/office/xor-function-1548d4c2-5e47-4f77-9a92-0533bba14f37
// TRUE when an odd number of the values are TRUE.
Result Xor(Arguments& args) { return Folded(args, Fold::kXor); }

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
