#include "engine/eval/function_call.h"

#include "engine/eval/coercion.h"

namespace corvatel::engine {

namespace {

const FunctionLookup* installed_lookup = nullptr;

}  // namespace

void InstallFunctionLookup(const FunctionLookup& lookup) {
  static FunctionLookup held;
  held = lookup;
  installed_lookup = &held;
}

const FunctionLookup* InstalledFunctionLookup() { return installed_lookup; }

ArgKind FunctionEntry::KindOf(int index) const {
  int size = static_cast<int>(kinds.size());
  if (index >= size && repeat == 0) return ArgKind::kValue;
  if (index >= size) index = size - repeat + (index - size) % repeat;
  switch (kinds[index]) {
    case 'a':
      return ArgKind::kArray;
    case 'r':
      return ArgKind::kReference;
    case 'x':
      return ArgKind::kAny;
    case 'b':
      return ArgKind::kBranch;
    default:
      return ArgKind::kValue;
  }
}

bool Arguments::missing(int index) const {
  return call_.children[index].kind == Node::Kind::kMissing;
}

const Result& Arguments::Get(int index) {
  if (given_) return *(*given_)[index];
  if (index >= kInline && more_.empty()) more_.resize(count() - kInline);
  if (index < kInline) inline_[index].emplace();
  Result& held = index < kInline ? *inline_[index] : more_[index - kInline];
  const Node& child = call_.children[index];
  if (child.kind == Node::Kind::kMissing) {
    held = Value();
    return held;
  }
  switch (entry_.KindOf(index)) {
    case ArgKind::kValue:
      held = evaluator_.Single(evaluator_.Evaluate(child, array_mode_));
      break;
    case ArgKind::kArray:
      held = evaluator_.Evaluate(child, true);
      break;
    default:
      held = evaluator_.Evaluate(child, array_mode_);
      break;
  }
  return held;
}

Value Arguments::GetValue(int index) {
  const Result& r = Get(index);
  return r.is_value() ? r.value() : evaluator_.Single(r);
}

NumberOrError Arguments::Number(int index, double if_missing) {
  if (index >= count() || missing(index)) return if_missing;
  return ToNumber(GetValue(index));
}

std::optional<Error> Arguments::Text(int index, std::string& text) {
  Value v = index < count() ? GetValue(index) : Value();
  if (v.is_error()) return v.error();
  text = ToText(v);
  return std::nullopt;
}

}  // namespace corvatel::engine
