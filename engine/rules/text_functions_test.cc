#include "engine/rules/text_functions.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

// U+1F600, outside the Basic Multilingual Plane: two UTF-16 units, four UTF-8 bytes.
constexpr std::string_view kGrin = "\xF0\x9F\x98\x80";

std::string Cut(const TextCut& cut) {
  if (cut.is_error()) return std::string(ErrorText(cut.error()));
  if (cut.splits_pair()) return "(splits a pair)";
  return std::string(cut.text());
}

TEST(TextFunctionsTest, LeftRightMidLenCountAsMicrosoftShows) {
  EXPECT_EQ(Cut(Left("Sale Price", 4)), "Sale");
  EXPECT_EQ(Cut(Left("Sweden")), "S");
  EXPECT_EQ(Cut(Right("Sale Price", 5)), "Price");
  EXPECT_EQ(Cut(Right("Stock Number")), "r");
  EXPECT_EQ(Cut(Mid("Fluid Flow", 1, 5)), "Fluid");
  EXPECT_EQ(Cut(Mid("Fluid Flow", 7, 20)), "Flow");
  EXPECT_EQ(Cut(Mid("Fluid Flow", 20, 5)), "");
  EXPECT_EQ(Cut(Left("abc", 10)), "abc");
  EXPECT_EQ(Cut(Left("abc", -1)), "#VALUE!");
  EXPECT_EQ(Cut(Mid("abc", 0, 1)), "#VALUE!");
  EXPECT_EQ(Len("Phoenix, AZ"), 11);
  EXPECT_EQ(Len(""), 0);
  EXPECT_EQ(Len("     One   "), 11);
}

TEST(TextFunctionsTest, CharactersOutsideTheBmpCountTwo) {
  const std::string text = "a" + std::string(kGrin) + "b";
  EXPECT_EQ(Len(text), 4);
  EXPECT_EQ(Cut(Left(text, 2)), "(splits a pair)");
  EXPECT_EQ(Cut(Left(text, 3)), "a" + std::string(kGrin));
  EXPECT_EQ(Cut(Right(text, 1)), "b");
  EXPECT_EQ(Cut(Mid(text, 2, 2)), kGrin);
  EXPECT_EQ(Cut(Mid("\xC3\xA9x", 2, 1)), "x");  // "é" is one unit
  EXPECT_EQ(Find("b", text), NumberOrError(4));
}

TEST(TextFunctionsTest, CaseAndSpaces) {
  EXPECT_EQ(UpperText("total"), "TOTAL");
  EXPECT_EQ(LowerText("E. E. Cummings"), "e. e. cummings");
  EXPECT_EQ(LowerText("Apt. 2B"), "apt. 2b");
  EXPECT_EQ(UpperText("\xC3\xA9t\xC3\xA9"), "\xC3\x89T\xC3\x89");  // "été"
  EXPECT_EQ(Proper("this is a TITLE"), "This Is A Title");
  EXPECT_EQ(Proper("2-way street"), "2-Way Street");
  EXPECT_EQ(Proper("76BudGet"), "76Budget");
  EXPECT_EQ(Trim(" First Quarter   Earnings "), "First Quarter Earnings");
  EXPECT_EQ(Trim("a\t b"), "a\t b");  // only character 32 is a space to TRIM
}

TEST(TextFunctionsTest, SubstituteAndReplace) {
  EXPECT_EQ(Substitute("Sales Data", "Sales", "Cost"), "Cost Data");
  EXPECT_EQ(SubstituteInstance("Quarter 1, 2008", "1", "2", 1), "Quarter 2, 2008");
  EXPECT_EQ(SubstituteInstance("Quarter 1, 2011", "1", "2", 3), "Quarter 1, 2012");
  EXPECT_EQ(SubstituteInstance("a", "a", "b", 0), std::nullopt);
  EXPECT_EQ(Substitute("aaa", "", "b"), "aaa");
  EXPECT_EQ(Substitute("Aaa", "a", "b"), "Abb");
  EXPECT_EQ(Replace("abcdefghijk", 6, 5, "*").text(), "abcde*k");
  EXPECT_EQ(Replace("2009", 3, 2, "10").text(), "2010");
  EXPECT_EQ(Replace("123456", 1, 3, "@").text(), "@456");
  EXPECT_TRUE(Replace("abc", 0, 1, "x").is_error());
}

TEST(TextFunctionsTest, FindAndSearchPositions) {
  struct Case {
    bool search;
    const char* find;
    const char* within;
    double start;
    NumberOrError expected;
  };
  const Case cases[] = {
      {false, "M", "Miriam McGovern", 1, 1},
      {false, "m", "Miriam McGovern", 1, 6},
      {false, "M", "Miriam McGovern", 3, 8},
      {false, "", "abc", 2, 2},
      {false, "x", "abc", 1, Error::kValue},
      {false, "a", "abc", 0, Error::kValue},
      {false, "a", "abc", 4, Error::kValue},
      {true, "e", "Statements", 6, 7},
      {true, "margin", "Profit Margin", 1, 8},
      {true, "\"", "The \"boss\" is here.", 1, 5},
      {true, "m?r", "Profit Margin", 1, 8},
      {true, "f*g", "Profit Margin", 1, 4},
      {true, "~?", "Why?", 1, 4},
      {true, "~", "Hi ~Bang!", 1, 1},  // a "~" that escapes nothing stands for nothing
      {true, "~~", "Hi ~Bang!", 1, 4},
      {true, "i~", "Hi ~Bang!", 1, 2},
      {false, "~", "Hi ~Bang!", 1, 4},
      {true, "z", "abc", 1, Error::kValue},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.search ? Search(c.find, c.within, c.start) : Find(c.find, c.within, c.start),
              c.expected)
        << c.find << " in " << c.within;
  }
}

}  // namespace
}  // namespace corvatel::engine
