#include "engine/functions/registry.h"

#include <algorithm>
#include <map>

#include "engine/eval/coercion.h"

namespace corvatel::engine {

namespace {

struct Group {
  std::string_view name;
  std::span<const FunctionEntry> functions;
};

struct Registry {
  std::vector<const FunctionEntry*> by_index;
  std::vector<std::string_view> group_by_index;
  std::map<std::string_view, int> by_name;

  Registry() {
    const Group groups[] = {
        {"Logical", LogicalFunctions()},     {"Math", MathFunctions()},
        {"Math", SubtotalFunctions()},       {"Statistical", StatisticalFunctions()},
        {"Criteria", CriteriaFunctions()},   {"Lookup", LookupFunctions()},
        {"Lookup", ReferenceFunctions()},    {"Text", TextFunctions()},
        {"Date and time", DateFunctions()},  {"Information", InformationFunctions()},
        {"Financial", FinancialFunctions()},
    };
    for (const Group& group : groups) {
      for (const FunctionEntry& entry : group.functions) {
        by_name.emplace(entry.name, static_cast<int>(by_index.size()));
        by_index.push_back(&entry);
        group_by_index.push_back(group.name);
      }
    }
  }
};

const Registry& TheRegistry() {
  static const Registry registry;
  return registry;
}

}  // namespace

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

const FunctionEntry* FindFunction(std::string_view key) {
  const Registry& r = TheRegistry();
  auto it = r.by_name.find(key);
  return it == r.by_name.end() ? nullptr : r.by_index[it->second];
}

int FunctionIndex(const FunctionEntry& entry) { return TheRegistry().by_name.at(entry.name); }

std::string_view GroupOf(const FunctionEntry& entry) {
  return TheRegistry().group_by_index[FunctionIndex(entry)];
}

const FunctionEntry& FunctionAt(int index) { return *TheRegistry().by_index.at(index); }

std::vector<const FunctionEntry*> AllFunctions() {
  std::vector<const FunctionEntry*> all;
  for (const auto& [name, index] : TheRegistry().by_name)
    all.push_back(TheRegistry().by_index[index]);
  return all;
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
