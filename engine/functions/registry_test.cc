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
       {LogicalFunctions(), LambdaFunctions(), MathFunctions(), TrigonometryFunctions(),
        MatrixFunctions(),
        SubtotalFunctions(), AggregateFunctions(), StatisticalFunctions(), DistributionFunctions(),
        OrderStatisticsFunctions(), RegressionFunctions(), CriteriaFunctions(), LookupFunctions(),
        ReferenceFunctions(), TextFunctions(), DateFunctions(), WorkdayFunctions(),
        InformationFunctions(),
        FinancialFunctions(), EngineeringFunctions(), DatabaseFunctions(),
        ArrayFunctions(), RegexFunctions(), TextScriptFunctions()}) {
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

// The arguments a row types are read before the function runs, from the left: the leftmost
// error wins, a bound is held after every such argument is read, a default stands for one left
// out, and an argument left empty reads as empty only where the row says so.
TEST(FunctionsTest, TypedArgumentsAreReadFromTheLeftBeforeTheFunctionRuns) {
  using namespace cases;
  TestCells cells;
  cells.Set(1, 1, T("abc"));
  const Case table[] = {
      {"LOG(NA(),1/0)", E(Error::kNA)},
      {"LOG(-1,NA())", E(Error::kNA)},  // read before -1 is held to its bound
      {"LOG(-1,1)", E(Error::kNum)},    // the bound before the body's #DIV/0!
      {"LOG(100)", N(2)},               // base 10 when left out
      {"ROUND(\"x\",NA())", E(Error::kValue)},
      {"LEFT(A1)", T("a")},
      {"REPT(\"ab\",-1)", E(Error::kValue)},
      {"MATCH(2,{1,2,3},)", N(2)},  // match_type left empty reads as 0
      {"VLOOKUP(NA(),1/0,0)", E(Error::kNA)},
      {"VLOOKUP(1,{1,2},0)", E(Error::kValue)},
      {"IF(TRUE,,2)", N(0)},
      {"CHOOSE(2.9,\"a\",\"b\")", T("b")},  // an integer truncated towards zero
  };
  ExpectCases(cells, table);
  EXPECT_THROW(cells.Evaluate("LEFT(A1,)", 1, 1), CannotCompute);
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
