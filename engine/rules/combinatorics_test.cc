#include "engine/rules/combinatorics.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/rules/statistics_test_support.h"

namespace corvatel::engine {
namespace {

TEST(CombinatoricsTest, AsExcelSavedThem) {
  const ExcelCase cases[] = {
      {"COMBIN(5,2)", Combin(5, 2), 10},
      {"COMBIN(10,10)", Combin(10, 10), 1},
      {"COMBIN(3,0)", Combin(3, 0), 1},
      {"COMBIN(3.5760000000000001,2)", Combin(3.5760000000000001, 2), 3},
      {"COMBIN(10.9,3.9)", Combin(10.9, 3.9), 120},
      {"COMBIN(1000,200)", Combin(1000, 200), 6.6171555606593128E+215},
      {"COMBIN(1E-10,1E-10)", Combin(1E-10, 1E-10), 1},
      {"COMBIN(20,FALSE)", Combin(20, 0), 1},
      {"COMBIN(3,10)", Combin(3, 10), Error::kNum},
      {"COMBIN(-10,2)", Combin(-10, 2), Error::kNum},
      {"COMBIN(10,-3)", Combin(10, -3), Error::kNum},
      {"COMBINA(5,2)", Combina(5, 2), 15},
      {"COMBINA(10,10)", Combina(10, 10), 92378},
      {"COMBINA(3,10)", Combina(3, 10), 66},
      {"COMBINA(3.5760000000000001,2)", Combina(3.5760000000000001, 2), 6},
      {"COMBINA(10.9,3.9)", Combina(10.9, 3.9), 220},
      {"COMBINA(1000,200)", Combina(1000, 200), 1.6676833067813678E+233},
      {"COMBINA(TRUE,3)", Combina(1, 3), 1},
      {"COMBINA(20,FALSE)", Combina(20, 0), 1},
      {"COMBINA(-10,2)", Combina(-10, 2), Error::kNum},
      {"COMBINA(10,-3)", Combina(10, -3), Error::kNum},
      {"COMBINA(0,5)", Combina(0, 5), Error::kNum},
      {"PERMUT(3,2)", Permut(3, 2), 6},
      {"PERMUT(12,6)", Permut(12, 6), 665280},
      {"PERMUT(12,5)", Permut(12, 5), 95040},
      {"PERMUT(12,4)", Permut(12, 4), 11880},
      {"PERMUT(3,1)", Permut(3, 1), 3},
      {"PERMUT(3,TRUE)", Permut(3, 1), 3},
      {"PERMUT(7,5)", Permut(7, 5), 2520},
      {"PERMUT(7.7,6.8)", Permut(7.7, 6.8), 5040},
      {"PERMUT(1,2)", Permut(1, 2), Error::kNum},
      {"PERMUT(-1,2)", Permut(-1, 2), Error::kNum},
      {"PERMUT(2,-1)", Permut(2, -1), Error::kNum},
      {"PERMUTATIONA(1,2)", Permutationa(1, 2), 1},
      {"PERMUTATIONA(3,2)", Permutationa(3, 2), 9},
      {"PERMUTATIONA(12,6)", Permutationa(12, 6), 2985984},
      {"PERMUTATIONA(12,4)", Permutationa(12, 4), 20736},
      {"PERMUTATIONA(12.7,4.5999999999999996)", Permutationa(12.7, 4.5999999999999996), 20736},
      {"PERMUTATIONA(3,1)", Permutationa(3, 1), 3},
      {"PERMUTATIONA(7,5)", Permutationa(7, 5), 16807},
      {"PERMUTATIONA(7.7,6.8)", Permutationa(7.7, 6.8), 117649},
      {"PERMUTATIONA(-1,2)", Permutationa(-1, 2), Error::kNum},
      {"PERMUTATIONA(2,-1)", Permutationa(2, -1), Error::kNum},
      {"FACT(0)", Fact(0), 1},
      {"FACT(1)", Fact(1), 1},
      {"FACT(2)", Fact(2), 2},
      {"FACT(3)", Fact(3), 6},
      {"FACT(4.5)", Fact(4.5), 24},
      {"FACT(7)", Fact(7), 5040},
      {"FACT(12)", Fact(12), 479001600},
      {"FACTDOUBLE(0)", FactDouble(0), 1},
      {"FACTDOUBLE(1)", FactDouble(1), 1},
      {"FACTDOUBLE(2)", FactDouble(2), 2},
      {"FACTDOUBLE(3)", FactDouble(3), 3},
      {"FACTDOUBLE(4.5)", FactDouble(4.5), 8},
      {"FACTDOUBLE(7)", FactDouble(7), 105},
      {"FACTDOUBLE(12)", FactDouble(12), 46080},
  };
  for (const ExcelCase& c : cases) ExpectAgrees(c, 1e-9);
}

TEST(CombinatoricsTest, Multinomial) {
  EXPECT_EQ(Multinomial(std::vector<double>{2, 3, 4}), NumberOrError(1260));
  EXPECT_EQ(Multinomial(std::vector<double>{1, 0, 3}), NumberOrError(4));
  EXPECT_EQ(Multinomial(std::vector<double>{1.7, 2.3}), NumberOrError(3));
  EXPECT_EQ(Multinomial(std::vector<double>{-1, 2, 3}), NumberOrError(Error::kNum));
  EXPECT_EQ(Fact(170).ok(), true);
  EXPECT_EQ(Fact(171), NumberOrError(Error::kNum));
}

}  // namespace
}  // namespace corvatel::engine
