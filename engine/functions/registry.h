// The registry of the worksheet functions the engine computes, gathered from the groups' tables
// (logical.cc, math.cc, ...; each entry as eval/function_call.h describes it). Adding a function
// is one entry in its group's table and one function beside it. The registry installs itself as
// the evaluator's FunctionLookup.
#ifndef CORVATEL_ENGINE_FUNCTIONS_REGISTRY_H_
#define CORVATEL_ENGINE_FUNCTIONS_REGISTRY_H_

#include <span>
#include <string_view>
#include <vector>

#include "engine/eval/function_call.h"

namespace corvatel::engine {

// The entry of a function by its key (formula_parser.h FunctionKey); nullptr when the engine
// lacks the function.
const FunctionEntry* FindFunction(std::string_view key);
// The entry's index for Node::binding, and back.
int FunctionIndex(const FunctionEntry& entry);
const FunctionEntry& FunctionAt(int index);
// Every entry, sorted by name.
std::vector<const FunctionEntry*> AllFunctions();
// The group the entry is listed under: "Math", "Lookup", ...
std::string_view GroupOf(const FunctionEntry& entry);

// The function groups' tables, gathered by the registry.
std::span<const FunctionEntry> LogicalFunctions();
std::span<const FunctionEntry> LambdaFunctions();
std::span<const FunctionEntry> MathFunctions();
std::span<const FunctionEntry> TrigonometryFunctions();
std::span<const FunctionEntry> MatrixFunctions();
std::span<const FunctionEntry> SubtotalFunctions();
std::span<const FunctionEntry> AggregateFunctions();
std::span<const FunctionEntry> StatisticalFunctions();
std::span<const FunctionEntry> DistributionFunctions();
std::span<const FunctionEntry> OrderStatisticsFunctions();
std::span<const FunctionEntry> RegressionFunctions();
std::span<const FunctionEntry> CriteriaFunctions();
std::span<const FunctionEntry> LookupFunctions();
std::span<const FunctionEntry> ReferenceFunctions();
std::span<const FunctionEntry> TextFunctions();
std::span<const FunctionEntry> TextScriptFunctions();
std::span<const FunctionEntry> DateFunctions();
std::span<const FunctionEntry> WorkdayFunctions();
std::span<const FunctionEntry> InformationFunctions();
std::span<const FunctionEntry> FinancialFunctions();
std::span<const FunctionEntry> EngineeringFunctions();
std::span<const FunctionEntry> DatabaseFunctions();
std::span<const FunctionEntry> ArrayFunctions();
std::span<const FunctionEntry> RegexFunctions();

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_FUNCTIONS_REGISTRY_H_
