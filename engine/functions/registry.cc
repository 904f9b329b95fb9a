#include "engine/functions/registry.h"

#include <algorithm>
#include <map>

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
        {"Logical", LogicalFunctions()},     {"Logical", LambdaFunctions()},
        {"Math", MathFunctions()},
        {"Math", TrigonometryFunctions()},   {"Math", MatrixFunctions()},
        {"Math", SubtotalFunctions()},       {"Math", AggregateFunctions()},
        {"Statistical", StatisticalFunctions()},
        {"Statistical", DistributionFunctions()},
        {"Statistical", OrderStatisticsFunctions()},
        {"Statistical", RegressionFunctions()},
        {"Criteria", CriteriaFunctions()},   {"Lookup", LookupFunctions()},
        {"Lookup", ReferenceFunctions()},    {"Text", TextFunctions()},
        {"Date and time", DateFunctions()},  {"Date and time", WorkdayFunctions()},
        {"Information", InformationFunctions()},
        {"Financial", FinancialFunctions()},    {"Engineering", EngineeringFunctions()},
        {"Database", DatabaseFunctions()},   {"Lookup", ArrayFunctions()},
        {"Text", RegexFunctions()},          {"Text", TextScriptFunctions()},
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

namespace {

// The evaluator's lookup, installed when the registry is linked.
[[maybe_unused]] const bool kInstalled = (InstallFunctionLookup({FindFunction, FunctionAt}), true);

}  // namespace

}  // namespace corvatel::engine
