#include "cells/range_address.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvatel::cells {
namespace {

TEST(RangeAddressTest, ParsesAndFormatsAddresses) {
  struct Case {
    const char* text;
    RangeAddress range;
    const char* a1;
  };
  for (const Case& c : {
           Case{"Q2", {2, 17, 2, 17}, "Q2"},
           Case{"B16:AG18", {16, 2, 18, 33}, "B16:AG18"},
           Case{"D2:AD1000", {2, 4, 1000, 30}, "D2:AD1000"},
           Case{"A1:DF2000", {1, 1, 2000, 110}, "A1:DF2000"},
           Case{"$F$6:$I$8765", {6, 6, 8765, 9}, "F6:I8765"},
           Case{"i8765:f6", {6, 6, 8765, 9}, "F6:I8765"},
           Case{"XFD1048576", {1048576, 16384, 1048576, 16384}, "XFD1048576"},
       }) {
    SCOPED_TRACE(c.text);
    RangeAddress parsed = RangeAddress::Parse(c.text);
    EXPECT_EQ(parsed, c.range);
    EXPECT_EQ(parsed.ToA1(), c.a1);
  }
  EXPECT_EQ(RangeAddress::FromCorners(5, 1, 8765, 9).ToA1(), "A5:I8765");
}

TEST(RangeAddressTest, RefusesWhatIsNotAnAddress) {
  for (const char* text : {"", "A", "12", "A0", "A1:", ":B2", "A1:B2:C3", "XFE1", "A1048577",
                           "Inputs!C5", "C 5", "C5 "}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(RangeAddress::Parse(text), std::invalid_argument);
  }
  EXPECT_THROW(RangeAddress::FromCorners(0, 1, 5, 5), std::invalid_argument);
}

TEST(RangeAddressTest, ContainsItsCellsOnly) {
  const RangeAddress range = RangeAddress::Parse("B16:AG18");
  EXPECT_TRUE(range.Contains(16, 2));
  EXPECT_TRUE(range.Contains(18, 33));
  EXPECT_FALSE(range.Contains(15, 2));
  EXPECT_FALSE(range.Contains(16, 1));
  EXPECT_FALSE(range.Contains(19, 33));
  EXPECT_FALSE(range.Contains(18, 34));
}

TEST(RangeAddressTest, ASheetsRangeNamesItsSheet) {
  EXPECT_EQ((SheetRange{"Inputs", RangeAddress::Parse("C5")}).ToA1(), "Inputs!C5");
  EXPECT_EQ((SheetRange{"Pro Forma", RangeAddress::Parse("D35:F36")}).ToA1(),
            "Pro Forma!D35:F36");
  EXPECT_NE((SheetRange{"Inputs", RangeAddress::Parse("C5")}),
            (SheetRange{"Inputs", RangeAddress::Parse("C6")}));
}

TEST(RangeAddressTest, ColumnLetters) {
  EXPECT_EQ(ColumnLetters(1), "A");
  EXPECT_EQ(ColumnLetters(26), "Z");
  EXPECT_EQ(ColumnLetters(27), "AA");
  EXPECT_EQ(ColumnLetters(34), "AH");
  EXPECT_EQ(ColumnLetters(110), "DF");
  EXPECT_EQ(ColumnLetters(16384), "XFD");
}

}  // namespace
}  // namespace corvatel::cells
