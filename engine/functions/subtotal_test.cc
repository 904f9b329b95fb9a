#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// SUBTOTAL's example (A2:A5: 120, 10, 150, 23), then the same list with a row hidden by hand,
// a row hidden by a filter and a SUBTOTAL cell inside the range.
TEST(SubtotalTest, LeavesOutFilteredHiddenAndSubtotalRows) {
  TestCells cells;
  const double data[] = {120, 10, 150, 23};
  for (int i = 0; i < 4; ++i) cells.Set(i + 2, 1, N(data[i]));
  const Case plain[] = {
      {"SUBTOTAL(9,A2:A5)", N(303)},
      {"SUBTOTAL(1,A2:A5)", N(75.75)},
      {"SUBTOTAL(2,A2:A5)", N(4)},
      {"SUBTOTAL(4,A2:A5)", N(150)},
      {"SUBTOTAL(5,A2:A5)", N(10)},
      {"SUBTOTAL(6,A2:A3)", N(1200)},
      {"SUBTOTAL(10,A2:A3)", N(6050)},
      {"SUBTOTAL(11,A2:A3)", N(3025)},
      {"SUBTOTAL(8,A2:A3)", N(55)},
      {"SUBTOTAL(7,A2)", E(Error::kDiv0)},
      {"SUBTOTAL(12,A2:A5)", E(Error::kValue)},
  };
  ExpectCases(cells, plain);

  cells.HideRow(3, CellSource::RowState::kHidden);    // 10
  cells.HideRow(4, CellSource::RowState::kFiltered);  // 150
  cells.Set(6, 1, N(999));
  cells.MarkSubtotal(6, 1);
  const Case hidden[] = {
      {"SUBTOTAL(9,A2:A6)", N(153)},    // the filtered row and the SUBTOTAL cell left out
      {"SUBTOTAL(109,A2:A6)", N(143)},  // and the hidden row too
      {"SUBTOTAL(103,A2:A6)", N(2)},
      {"SUM(A2:A5)", N(303)},
  };
  ExpectCases(cells, hidden);
}

TEST(SubtotalTest, IsRefusedWhenTheWorkbookDoesNotSayWhichRowsAreHidden) {
  struct Silent : TestCells {
    RowState RowShown(int sheet, int row) override { return CellSource::RowShown(sheet, row); }
  } cells;
  cells.Set(1, 1, N(1));
  EXPECT_THROW(cells.Evaluate("SUBTOTAL(9,A1)", 2, 2), CannotCompute);
}

}  // namespace
}  // namespace corvatel::engine
