#include "engine/rules/roman_numerals.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

// Microsoft's page's table of 499 in the five forms, and the numbers Excel writes in them.
TEST(RomanNumeralsTest, WritesTheFiveForms) {
  struct Case {
    int number, form;
    const char* roman;
  };
  const Case table[] = {
      {499, 0, "CDXCIX"}, {499, 1, "LDVLIV"}, {499, 2, "XDIX"}, {499, 3, "VDIV"},
      {499, 4, "ID"},     {0, 0, ""},         {99, 0, "XCIX"},  {99, 1, "VCIV"},
      {99, 2, "IC"},      {3999, 0, "MMMCMXCIX"}, {1999, 4, "MIM"}, {8, 3, "VIII"},
  };
  for (const Case& c : table) EXPECT_EQ(Roman(c.number, c.form), c.roman) << c.number;
}

TEST(RomanNumeralsTest, ReadsAnyStringOfTheLetters) {
  EXPECT_EQ(Arabic("mcmxii"), NumberOrError(1912));
  EXPECT_EQ(Arabic("ixix"), NumberOrError(18));
  EXPECT_EQ(Arabic("XIXI"), NumberOrError(20));
  EXPECT_EQ(Arabic("-MMXI"), NumberOrError(-2011));
  EXPECT_EQ(Arabic(""), NumberOrError(0));
  EXPECT_EQ(Arabic("A"), NumberOrError(Error::kValue));
  EXPECT_EQ(Arabic(std::string(256, 'I')), NumberOrError(Error::kValue));
}

}  // namespace
}  // namespace corvatel::engine
