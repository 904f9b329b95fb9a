/*
 * Turns the argument nodes of one worksheet call into the values its implementation reads.
 * ReadLeading runs first and drives Read, which evaluates through Get and coerces by the
 * argument's rule; Bound then tests the stored numbers. Results live in slots handed out by Held,
 * while coerced numbers and logicals go to numbers_, and a bit in read_ marks each argument read
 * without error. The function lookup installed here is one pointer shared by the whole process.
 */
#include "engine/eval/function_call.h"

#include <algorithm>
#include <cmath>

#include "engine/eval/coercion.h"

namespace corvatel::engine {

namespace {

const FunctionLookup* installed_lookup = nullptr;
const std::string kNoText;

}  // namespace

void InstallFunctionLookup(const FunctionLookup& lookup) {
  // The copy outlives the caller's object, so the installed pointer stays valid; a later install
  // overwrites it in place.
  static FunctionLookup held;
  held = lookup;
  installed_lookup = &held;
}

const FunctionLookup* InstalledFunctionLookup() { return installed_lookup; }

int FunctionEntry::listed() const {
  int n = 0;
  while (n < kMostListed && args[n].kind != ArgKind::kNone) ++n;
  return n;
}

const ArgRule& FunctionEntry::RuleOf(int index) const {
  // Static because RuleOf returns a reference to it.
  static constexpr ArgRule kValueSpec = arg::Value();
  if (index < kMostListed && args[index].kind != ArgKind::kNone) return args[index];
  int size = listed();
  if (repeat == 0) return kValueSpec;
  // With reference, reference, value and repeat 2, size is 3: index 3 gives args[1], index 4 gives
  // args[2], index 5 gives args[1] again.
  return args[size - repeat + (index - size) % repeat];
}

bool Arguments::missing(int index) const {
  return call_.children[index].kind == Node::Kind::kMissing;
}

const Result& Arguments::Get(int index) {
  if (given_) return *(*given_)[index];
  // The bound on index comes first because shifting by the width of read_ or more is undefined.
  if (index < 32 && (read_ >> index & 1)) return Held(index);
  if (index < kInline) inline_[index].emplace();
  Result& held = Held(index);
  const Node& child = call_.children[index];
  if (child.kind == Node::Kind::kMissing) {
    held = Value();
    return held;
  }
  ArgKind kind = entry_.KindOf(index);
  if (kind == ArgKind::kArray || kind == ArgKind::kLambda)
    held = evaluator_.Evaluate(child, true);
  else if (kind == ArgKind::kValue || IsTyped(kind))
    held = evaluator_.Single(evaluator_.Evaluate(child, array_mode_));
  else
    held = evaluator_.Evaluate(child, array_mode_);
  if (held.is_lambda() && kind != ArgKind::kLambda && kind != ArgKind::kLazy)
    RefuseLambdaValue(entry_.name);
  return held;
}

Value Arguments::GetValue(int index) {
  const Result& r = Get(index);
  return r.is_value() ? r.value() : evaluator_.Single(r);
}

Result& Arguments::Held(int index) {
  if (index < kInline) {
    if (!inline_[index]) inline_[index].emplace();
    return *inline_[index];
  }
  // Sized once for all remaining arguments, so references Get has returned are not moved by a
  // later one.
  if (more_.empty()) more_.resize(count() - kInline);
  return more_[index - kInline];
}

std::optional<Error> Arguments::Read(int index) {
  const ArgRule& rule = entry_.args[index];
  if (index >= count()) {
    numbers_[index] = rule.if_left_out;
    return std::nullopt;
  }
  if (missing(index) && IsTyped(rule.kind) && rule.if_left_out != 0 && !rule.empty_reads_empty)
    throw CannotCompute("the engine does not compute " + std::string(entry_.name) +
                        " with argument " + std::to_string(index + 1) +
                        " left empty, which Excel may read as 0 or as left out");
  switch (rule.kind) {
    case ArgKind::kNumber:
    case ArgKind::kInteger: {
      const Value v = GetValue(index);
      if (rule.no_logical && v.is_boolean()) return Error::kValue;
      NumberOrError n = ToNumber(v);
      if (!n.ok()) return n.error();
      // 2.9 becomes 2 and -2.9 becomes -2; 1e12 is held at 2e9, which keeps the later cast to long
      // in range.
      numbers_[index] = rule.kind == ArgKind::kNumber
                            ? n.number()
                            : std::clamp(std::trunc(n.number()), -2e9, 2e9);
      break;
    }
    case ArgKind::kLogical: {
      Value b = ToBoolean(GetValue(index));
      if (b.is_error()) return b.error();
      numbers_[index] = b.boolean() ? 1 : 0;
      break;
    }
    case ArgKind::kText: {
      Value v = GetValue(index);
      if (v.is_error()) return v.error();
      if (rule.no_logical && v.is_boolean()) return Error::kValue;
      // The text goes into this object's own slot even when the arguments were given, so the
      // shared result stays unchanged and text() finds it here.
      Held(index) = v.is_text() ? std::move(v) : Value::Text(ToText(v));
      break;
    }
    default: {
      const Result& r = Get(index);
      if (r.is_value() && r.value().is_error()) return r.value().error();
      break;
    }
  }
  read_ |= 1u << index;
  return std::nullopt;
}

std::optional<Error> Arguments::Bound(int index) const {
  const ArgRule& rule = entry_.args[index];
  if (rule.kind != ArgKind::kNumber && rule.kind != ArgKind::kInteger) return std::nullopt;
  double x = numbers_[index];
  if (x < rule.least || (rule.least_excluded && x == rule.least)) return rule.below;
  return std::nullopt;
}

std::optional<Error> Arguments::ReadLeading() {
  int read = 0;
  for (; read < FunctionEntry::kMostListed; ++read) {
    const ArgRule& rule = entry_.args[read];
    if (!IsTyped(rule.kind) && !(rule.errors_pass && read < count())) break;
    if (auto error = Read(read)) return error;
  }
  // Bounds wait until every leading argument is read, so a #VALUE! from the second argument wins
  // over a #NUM! for the first being too small.
  for (int i = 0; i < read; ++i)
    if (auto error = Bound(i)) return error;
  return std::nullopt;
}

std::optional<Error> Arguments::Take(int index) {
  if (auto error = Read(index)) return error;
  return Bound(index);
}

const std::string& Arguments::text(int index) const {
  // A text left out has no slot, so this test must precede the dereference below.
  if (index >= count()) return kNoText;
  const Result& held = index < kInline ? *inline_[index] : more_[index - kInline];
  return held.value().text();
}

}  // namespace corvatel::engine
