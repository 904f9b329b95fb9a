// The calculation's shortcuts give what computing every due formula in order gives: computing
// on read, a family's results shared by the members that read the same values, exact searches
// kept for the calculation, and the ranges of one row found by the cells set in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "cells/range_address.h"
#include "engine/workbook/workbook.h"

namespace corvatel::engine {

inline void PrintTo(const Value& value, std::ostream* out) { *out << Describe(value); }

namespace {

Value N(double n) { return Value::Number(n); }
Value T(const std::string& t) { return Value::Text(t); }

constexpr int kRows = 300;

// Hourly families of the model's shapes over kRows rows, and totals over them.
void Build(Workbook& book) {
  int inputs = book.AddSheet("Inputs");
  int hours = book.AddSheet("Hours");
  int table = book.AddSheet("Table");
  int keys = book.AddSheet("Keys");
  int totals = book.AddSheet("Totals");
  book.Set(inputs, 1, 1, N(2));
  book.Set(inputs, 2, 1, N(1));
  for (int row = 1; row <= 3; ++row) book.Set(inputs, row, 2, N(row * 10));
  for (int row = 1; row <= 40; ++row) book.Set(keys, row, 1, T("k" + std::to_string(row)));
  for (int row = 1; row <= kRows; ++row) {
    book.Set(hours, row, 1, N(row));
    book.Set(hours, row, 2, T(row % 3 ? "On" : "Off"));
    book.Set(hours, row, 8, T("k" + std::to_string(row % 45)));
    for (int column = 1; column <= 3; ++column) book.Set(table, row, column, N(row + column));
    book.SetSharedFormula(hours, row, 3, "Inputs!$A$1*A1", 1, 3);
    book.SetSharedFormula(hours, row, 4, "INDEX(Inputs!$B$1:$B$3,MOD(A1,3)+1)", 1, 4);
    book.SetSharedFormula(hours, row, 5, "IF(B1=\"On\",D1*C1,0)", 1, 5);
    book.SetSharedFormula(hours, row, 6, "INDEX(Table!$A1:$C1,1,Inputs!$A$2)", 1, 6);
    book.SetSharedFormula(hours, row, 7, "IFERROR(MATCH(H1,Keys!$A$1:$A$40,0),-1)", 1, 7);
  }
  book.SetFormula(totals, 1, 1, "SUMIFS(Hours!E:E,Hours!B:B,\"On\")");
  book.SetFormula(totals, 2, 1, "SUM(Hours!F1:F300)");
  book.SetFormula(totals, 3, 1, "SUM(Hours!G1:G300)");
  book.SetFormula(totals, 4, 1, "A1+A2+A3");
  book.SetFormula(totals, 5, 1, "Inputs!A1*10");
}

TEST(CalculationOnReadTest, GivesWhatAnEagerCalculationGivesWhateverTheOrderOfSetsAndReads) {
  Workbook eager, on_read;
  Build(eager);
  Build(on_read);
  on_read.SetCalculateOnRead(true);
  eager.RecalculateAll();
  on_read.RecalculateAll();

  struct Cell {
    const char* sheet;
    int row, column;
  };
  std::mt19937 random(20270104);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  auto set = [&](const Cell& cell, const Value& value) {
    eager.Set(cell.sheet, cell.row, cell.column, value);
    on_read.Set(cell.sheet, cell.row, cell.column, value);
  };
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    switch (pick(8)) {
      case 0:
        set({"Inputs", 1, 1}, N(pick(5)));
        break;
      case 1:
        set({"Inputs", 2, 1}, N(1 + pick(3)));
        break;
      case 2:
        set({"Inputs", 1 + pick(3), 2}, N(pick(100)));
        break;
      case 3:
        set({"Hours", 1 + pick(kRows), 2}, T(pick(2) ? "On" : "off"));
        break;
      case 4:
        set({"Table", 1 + pick(kRows), 1 + pick(3)}, N(pick(1000)));
        break;
      case 5:
        set({"Keys", 1 + pick(40), 1}, T("k" + std::to_string(pick(45))));
        break;
      case 6:
        eager.Calculate();
        on_read.Calculate();
        break;
      default: {
        Cell cell =
            pick(2) ? Cell{"Totals", 1 + pick(5), 1} : Cell{"Hours", 1 + pick(kRows), 3 + pick(5)};
        ASSERT_EQ(eager.Get(cell.sheet, cell.row, cell.column),
                  on_read.Get(cell.sheet, cell.row, cell.column))
            << cell.sheet << " row " << cell.row << " column " << cell.column;
      }
    }
  }
  eager.Calculate();
  on_read.Calculate();
  for (int sheet = 0; sheet < eager.sheet_count(); ++sheet)
    eager.ForEachCell(sheet, [&](int row, int column, const Value* value, bool) {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(*value, on_read.Get(sheet, row, column))
          << eager.sheet_name(sheet) << " row " << row << " column " << column;
    });
}

// Blocks written at once (SetBlock, FillBlock), on read and eagerly, against the same cells
// set one by one: columns of the hourly rows and of the tables read by rows, ranges and whole
// columns, some cells given the values they hold, now and then a block over formulas.
TEST(CalculationOnReadTest, BlocksWrittenAtOnceGiveWhatSettingEachCellGives) {
  Workbook eager, on_read, eager_blocks;
  for (Workbook* book : {&eager, &on_read, &eager_blocks}) {
    Build(*book);
    book->RecalculateAll();
  }
  on_read.SetCalculateOnRead(true);

  std::mt19937 random(20270105);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  struct Column {
    const char* sheet;
    int rows, first_column, columns;
    bool text;
  };
  // Hours A (read by row) and B (by row and by whole column), Table A:C (by rows of three
  // columns), Keys A (by a range), Hours C:D (formulas).
  const Column kColumns[] = {{"Hours", kRows, 1, 1, false},
                             {"Hours", kRows, 2, 1, true},
                             {"Table", kRows, 1, 3, false},
                             {"Keys", 40, 1, 1, true},
                             {"Hours", kRows, 3, 2, false}};
  auto fresh = [&](bool text) {
    return text ? T(pick(2) ? "On" : "k" + std::to_string(pick(45))) : N(pick(50));
  };
  for (int step = 0; step < 800; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    int what = pick(10);
    if (what <= 4) {
      // Formulas are written over seldom, and in a few cells.
      const Column& c = kColumns[what == 4 && pick(8) ? pick(4) : what];
      int sheet = eager.SheetIndex(c.sheet);
      int first = 1 + pick(c.rows), last = std::min(c.rows, first + pick(what == 4 ? 3 : 120));
      int first_column = c.first_column + pick(c.columns);
      int last_column = first_column + pick(c.first_column + c.columns - first_column);
      auto range = cells::RangeAddress::FromCorners(first, first_column, last, last_column);
      int kept = pick(4);  // of four cells, about this many keep their value
      bool fill = pick(5) == 0;
      Value filled = fresh(c.text);
      std::vector<Value> values;
      for (int row = first; row <= last; ++row)
        for (int column = first_column; column <= last_column; ++column) {
          Value value = fill ? filled : fresh(c.text);
          if (!fill && pick(4) < kept) {
            Value held = eager.Get(sheet, row, column);
            value = held;
          }
          eager.Set(sheet, row, column, value);
          values.push_back(value);
        }
      if (fill) {
        on_read.FillBlock(sheet, range, filled);
        eager_blocks.FillBlock(sheet, range, filled);
      } else {
        on_read.SetBlock(sheet, range, values);
        eager_blocks.SetBlock(sheet, range, values);
      }
    } else if (what <= 6) {
      Value rate = N(pick(5));
      for (Workbook* book : {&eager, &on_read, &eager_blocks}) book->Set("Inputs", 1, 1, rate);
    } else if (what == 7) {
      for (Workbook* book : {&eager, &on_read, &eager_blocks}) book->Calculate();
    } else {
      int sheet = pick(2) ? eager.SheetIndex("Totals") : eager.SheetIndex("Hours");
      int row = sheet == eager.SheetIndex("Totals") ? 1 + pick(5) : 1 + pick(kRows);
      int column = sheet == eager.SheetIndex("Totals") ? 1 : 3 + pick(5);
      Value expected = eager.Get(sheet, row, column);
      ASSERT_EQ(on_read.Get(sheet, row, column), expected) << "row " << row << " column " << column;
      ASSERT_EQ(eager_blocks.Get(sheet, row, column), expected)
          << "row " << row << " column " << column;
    }
  }
  for (Workbook* book : {&eager, &on_read, &eager_blocks}) book->Calculate();
  for (int sheet = 0; sheet < eager.sheet_count(); ++sheet)
    eager.ForEachCell(sheet, [&](int row, int column, const Value* value, bool) {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(*value, on_read.Get(sheet, row, column))
          << eager.sheet_name(sheet) << " row " << row << " column " << column;
      EXPECT_EQ(*value, eager_blocks.Get(sheet, row, column))
          << eager.sheet_name(sheet) << " row " << row << " column " << column;
    });
}

// A column written again with the values it holds marks nothing; with one value changed, what
// that one cell's Set marks.
TEST(CalculationOnReadTest, ABlockMarksTheReadersOfTheCellsItChangesOnly) {
  Workbook by_cell, by_block;
  for (Workbook* book : {&by_cell, &by_block}) {
    Build(*book);
    book->RecalculateAll();
  }
  const int hours = by_block.SheetIndex("Hours");
  const auto column_a = cells::RangeAddress::FromCorners(1, 1, kRows, 1);
  std::vector<Value> values;
  for (int row = 1; row <= kRows; ++row) values.push_back(N(row));
  by_block.SetBlock(hours, column_a, values);
  by_block.Calculate();
  EXPECT_EQ(by_block.last_calculation_size(), 0u);

  values[6] = N(70);
  by_block.SetBlock(hours, column_a, values);
  by_block.Calculate();
  by_cell.Set(hours, 7, 1, N(70));
  by_cell.Calculate();
  EXPECT_GT(by_block.last_calculation_size(), 0u);
  EXPECT_EQ(by_block.last_calculation_size(), by_cell.last_calculation_size());
  EXPECT_EQ(by_block.Get("Totals", 4, 1), by_cell.Get("Totals", 4, 1));

  by_block.FillBlock(hours, cells::RangeAddress::FromCorners(1, 9, kRows, 9), Value());
  by_block.Calculate();
  EXPECT_EQ(by_block.last_calculation_size(), 0u);
}

TEST(CalculationOnReadTest, ComputesOnlyWhatAReadNeedsAndAReadAfterASetSeesTheLastCalculation) {
  Workbook book;
  Build(book);
  book.SetCalculateOnRead(true);
  book.RecalculateAll();

  book.Set("Inputs", 1, 1, N(3));
  book.Calculate();
  EXPECT_EQ(book.last_calculation_size(), 0u);
  EXPECT_EQ(book.Get("Totals", 5, 1), N(30));
  EXPECT_EQ(book.last_calculation_size(), 1u);  // the 300 energy rows wait for a read

  // Written again before a calculation, the rate does not reach what the last one left due:
  // the energy of hour 7 is still the rate 3's.
  book.Set("Inputs", 1, 1, N(5));
  EXPECT_EQ(book.Get("Hours", 7, 3), N(21));
  book.Calculate();
  EXPECT_EQ(book.Get("Hours", 7, 3), N(35));
  EXPECT_EQ(book.Get("Totals", 5, 1), N(50));
}

// 200 rows each reading B of its row, all B alike but where noted: a family sharing results
// by the values it reads must still give each row its own where the row's place matters.
TEST(FormulaFamilyTest, RowsReadingTheSameValuesShareResultsOnlyWhereThePlaceDoesNotMatter) {
  Workbook book;
  int sheet = book.AddSheet("S");
  constexpr int kFamily = 200;
  for (int row = 1; row <= kFamily; ++row) {
    book.Set(sheet, row, 1, N(row * 2));                // A: its own number
    book.Set(sheet, row, 2, N(1));                      // B: alike
    book.Set(sheet, row, 3, T(row % 2 ? "On" : "on"));  // C: case apart
    if (row % 3 == 0) book.Set(sheet, row, 4, N(0));    // D: 0 or empty
    // Implicit intersection of a whole column with the formula's row.
    book.SetSharedFormula(sheet, row, 6, "INDEX($A$1:$A$200,0,1)+B1*0", 1, 6);
    book.SetSharedFormula(sheet, row, 7, "ROW()+B1*0", 1, 7);
    book.SetSharedFormula(sheet, row, 8, "EXACT(C1,\"On\")", 1, 8);
    book.SetSharedFormula(sheet, row, 9, "ISBLANK(D1)", 1, 9);
    book.SetSharedFormula(sheet, row, 10, "$A$1:$A$200*B1", 1, 10);
  }
  book.RecalculateAll();
  for (int row = 1; row <= kFamily; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(book.Get(sheet, row, 6), N(row * 2));
    EXPECT_EQ(book.Get(sheet, row, 7), N(row));
    EXPECT_EQ(book.Get(sheet, row, 8), Value::Boolean(row % 2 == 1));
    EXPECT_EQ(book.Get(sheet, row, 9), Value::Boolean(row % 3 != 0));
    EXPECT_EQ(book.Get(sheet, row, 10), N(row * 2));
  }
  // A value the family shares changes: every row follows at the next calculation.
  for (int row = 1; row <= kFamily; ++row) book.Set(sheet, row, 2, N(2));
  book.Set(sheet, 5, 1, N(-1));
  book.Calculate();
  EXPECT_EQ(book.Get(sheet, 5, 6), N(-1));
  EXPECT_EQ(book.Get(sheet, 5, 10), N(-2));
  EXPECT_EQ(book.Get(sheet, 6, 10), N(24));
}

// A family gives up sharing at its 1,024th cell when most cells found no kept result; here that
// cell finds one (the cells computed first, from either end, hold values of their own, the
// rest repeat one of theirs). Every row keeps its own result.
TEST(FormulaFamilyTest, AFamilyThatGivesUpSharingStillGivesEveryRowItsResult) {
  constexpr int kFamily = 1100, kTrial = 1024;
  auto value = [](int row, bool from_top) {
    int place = from_top ? row : kFamily + 1 - row;  // the place in which it is computed
    return place < kTrial && place > 1 ? row : 1;
  };
  Workbook book;
  for (bool from_top : {true, false}) {
    int sheet = book.AddSheet(from_top ? "Top" : "Bottom");
    for (int row = 1; row <= kFamily; ++row) {
      book.Set(sheet, row, 1, N(value(row, from_top)));
      book.SetSharedFormula(sheet, row, 2, "A1*2", 1, 2);
    }
  }
  book.RecalculateAll();
  for (bool from_top : {true, false})
    for (int row = 1; row <= kFamily; ++row)
      ASSERT_EQ(book.Get(from_top ? "Top" : "Bottom", row, 2), N(value(row, from_top) * 2))
          << "row " << row;
}

}  // namespace
}  // namespace corvatel::engine
