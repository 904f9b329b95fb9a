#include "engine/rules/multiples.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/rules/statistics_test_support.h"

namespace corvatel::engine {
namespace {

TEST(MultiplesTest, AsExcelSavedThem) {
  const ExcelCase cases[] = {
      {"MROUND(10,3)", Mround(10, 3), 9},
      {"MROUND(13,3)", Mround(13, 3), 12},
      {"MROUND(7.5,5)", Mround(7.5, 5), 10},
      {"MROUND(0,5)", Mround(0, 5), 0},
      {"MROUND(10.199999999999999,0.5)", Mround(10.199999999999999, 0.5), 10},
      {"MROUND(1.2345678899999999,1E-4)", Mround(1.2345678899999999, 1E-4), 1.2346000000000001},
      {"MROUND(9999999999999,10)", Mround(9999999999999, 10), 10000000000000},
      {"MROUND(45301,1)", Mround(45301, 1), 45301},
      {"MROUND(10,1E-100)", Mround(10, 1E-100), 10},
      {"MROUND(1,2)", Mround(1, 2), 2},
      {"MROUND(5,9.9999900000000002E+307)", Mround(5, 9.9999900000000002E+307), 0},
      {"MROUND(1.75,1)", Mround(1.75, 1), 2},
      {"MROUND(-7.5,5)", Mround(-7.5, 5), Error::kNum},
      {"MROUND(7.5,-5)", Mround(7.5, -5), Error::kNum},
      {"MROUND(-3.6999999999999999E-4,1E-4)", Mround(-3.6999999999999999E-4, 1E-4), Error::kNum},
      {"EVEN(1)", Even(1), 2},
      {"EVEN(3)", Even(3), 4},
      {"EVEN(-3)", Even(-3), -4},
      {"EVEN(-0.3)", Even(-0.3), -2},
      {"EVEN(-1.7)", Even(-1.7), -2},
      {"EVEN(6.4)", Even(6.4), 8},
      {"EVEN(-2)", Even(-2), -2},
      {"EVEN(-1)", Even(-1), -2},
      {"EVEN(10000000000)", Even(10000000000), 10000000000},
      {"EVEN(9.9999999999999999E+306)", Even(9.9999999999999999E+306), 9.9999999999999999E+306},
      {"EVEN(45854)", Even(45854), 45854},
      {"EVEN(4)", Even(4), 4},
      {"ODD(1)", Odd(1), 1},
      {"ODD(3)", Odd(3), 3},
      {"ODD(-3)", Odd(-3), -3},
      {"ODD(-0.3)", Odd(-0.3), -1},
      {"ODD(-1.7)", Odd(-1.7), -3},
      {"ODD(6.4)", Odd(6.4), 7},
      {"ODD(-2)", Odd(-2), -3},
      {"ODD(-1)", Odd(-1), -1},
      {"ODD(10000000000)", Odd(10000000000), 10000000001},
      {"ODD(9.9999999999999999E+306)", Odd(9.9999999999999999E+306), 9.9999999999999999E+306},
      {"ODD(45854)", Odd(45854), 45855},
      {"ODD(4)", Odd(4), 5},
      {"QUOTIENT(5,2)", Quotient(5, 2), 2},
      {"QUOTIENT(10,2)", Quotient(10, 2), 5},
      {"QUOTIENT(10.199999999999999,10)", Quotient(10.199999999999999, 10), 1},
      {"QUOTIENT(5,-2)", Quotient(5, -2), -2},
      {"QUOTIENT(7.4,2.33)", Quotient(7.4, 2.33), 3},
      {"QUOTIENT(7,3.9)", Quotient(7, 3.9), 1},
      {"QUOTIENT(-7.8,2.2999999999999998)", Quotient(-7.8, 2.2999999999999998), -3},
      {"QUOTIENT(10.0000000001,0.1)", Quotient(10.0000000001, 0.1), 100},
      {"QUOTIENT(-10000000000,3)", Quotient(-10000000000, 3), -3333333333},
      {"QUOTIENT(5,-1E-10)", Quotient(5, -1E-10), -50000000000},
      {"QUOTIENT(3.1415926535897931,1)", Quotient(3.1415926535897931, 1), 3},
      {"QUOTIENT(45854,2)", Quotient(45854, 2), 22927},
      {"QUOTIENT(3,0)", Quotient(3, 0), Error::kDiv0},
  };
  for (const ExcelCase& c : cases) ExpectAgrees(c, 1e-9);
}

}  // namespace
}  // namespace corvatel::engine
