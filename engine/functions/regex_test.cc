#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

TEST(RegexFunctionsTest, TestExtractAndReplaceAsExcelDoes) {
  TestCells cells;
  cells.Set(1, 1, T("Mr. Sherlock Holmes"));
  cells.Set(2, 1, T("LonelyPlanet"));
  cells.Set(3, 1, T("JamesBond"));
  const char* countries[] = {"Albania", "Spain", "Germany", "Italy", "Francialy"};
  for (int i = 0; i < 5; ++i) cells.Set(i + 1, 3, T(countries[i]));
  const Case table[] = {
      {"REGEXTEST(A1,\"[A-Z]her\")", B(true)},
      {"REGEXTEST(A1,\"[0-9]+\")", B(false)},
      {"REGEXTEST(A1,\"SHER\",1)", B(true)},
      {"REGEXTEST(A1,\"SHER\")", B(false)},
      {"REGEXTEST(A1,\"[a\")", E(Error::kValue)},
      {"REGEXTEST(A1,\"a\",2)", E(Error::kValue)},
      {"REGEXEXTRACT(A2,\"[A-Z][a-z]+\")", T("Lonely")},
      {"INDEX(REGEXEXTRACT(A2,\"[A-Z][a-z]+\",1),1,2)", T("Planet")},
      {"COLUMNS(REGEXEXTRACT(A2,\"[A-Z][a-z]+\",1))", N(2)},
      {"INDEX(REGEXEXTRACT(A3,\"([A-Z][a-z]+)([A-Z][a-z]+)\",2),1,2)", T("Bond")},
      {"REGEXEXTRACT(A2,\"[0-9]\")", E(Error::kNA)},
      {"REGEXREPLACE(A3,\"([A-Z][a-z]+)([A-Z][a-z]+)\",\"$2, $1 $2\")", T("Bond, James Bond")},
      {"REGEXREPLACE(\"a1b2c3\",\"[0-9]\",\"#\",2)", T("a1b#c3")},
      {"REGEXREPLACE(\"a1b2c3\",\"[0-9]\",\"#\",-1)", T("a1b2c#")},
      {"XMATCH(\"[A-Z][a-z]+y\",C1:C5,3)", N(3)},
      {"XMATCH(\"[A-Z][a-z]+y\",C1:C5,3,-1)", N(5)},
      {"XMATCH(42,C1:C5,3)", E(Error::kNA)},
  };
  ExpectCases(cells, table);
}

}  // namespace
}  // namespace corvatel::engine
