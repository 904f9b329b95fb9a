#include "engine/functions/registry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

// The registry's keys are what formula_parser's FunctionKey makes of a name: upper case.
TEST(FunctionsTest, EveryNameIsUpperCaseAndUnique) {
  std::set<std::string_view> seen;
  int registered = 0;
  for (auto group :
       {LogicalFunctions(), MathFunctions(), SubtotalFunctions(), StatisticalFunctions(),
        CriteriaFunctions(), LookupFunctions(), ReferenceFunctions(), TextFunctions(),
        DateFunctions(), InformationFunctions(), FinancialFunctions()}) {
    for (const FunctionEntry& entry : group) {
      SCOPED_TRACE(std::string(entry.name));
      ++registered;
      EXPECT_TRUE(seen.insert(entry.name).second) << "registered twice";
      for (char c : entry.name)
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(c) || c == '.')
            << "not upper case";
    }
  }
  EXPECT_EQ(AllFunctions().size(), seen.size());
  EXPECT_EQ(registered, static_cast<int>(seen.size()));
}

TEST(FunctionsTest, EveryEntryNamesItsArguments) {
  for (const FunctionEntry* entry : AllFunctions()) {
    SCOPED_TRACE(std::string(entry->name));
    EXPECT_EQ(FindFunction(entry->name), entry);
    EXPECT_EQ(&FunctionAt(FunctionIndex(*entry)), entry);
    EXPECT_FALSE(GroupOf(*entry).empty());
    EXPECT_LE(entry->min_args, entry->max_args);
    EXPECT_TRUE(entry->max_args == 0 || entry->listed() > 0);
    EXPECT_LE(entry->repeat, entry->listed());
    // An argument read before the function runs is one the row lists, not one repeated.
    for (int i = entry->listed() - entry->repeat; i < entry->listed(); ++i)
      EXPECT_FALSE(IsTyped(entry->args[i].kind) || entry->args[i].errors_pass) << "argument " << i;
  }
  EXPECT_EQ(FindFunction("NOSUCHFUNCTION"), nullptr);
  EXPECT_TRUE(FindFunction("OFFSET")->is_volatile);
  EXPECT_FALSE(FindFunction("SUM")->is_volatile);
}

// Excel refuses such formulas on entry; the engine refuses to compute one found in a file.
TEST(FunctionsTest, AWrongNumberOfArgumentsIsRefused) {
  TestCells cells;
  EXPECT_THROW(cells.Evaluate("ROUND(1)", 1, 1), CannotCompute);
  EXPECT_THROW(cells.Evaluate("NOW(1)", 1, 1), CannotCompute);
  EXPECT_THROW(cells.Evaluate("XNPV(1,2)", 1, 1), CannotCompute);
}

}  // namespace
}  // namespace corvatel::engine
