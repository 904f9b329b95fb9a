// A rectangular range of a sheet, rows and columns counted from 1, and its A1 form
// ("C5", "B16:AG18"); and a range of a named sheet ("Inputs!C5"). Sheets are addressed only
// through these ranges, so every host, the xlsx reader, the engine and the model check see the
// same addresses.
#ifndef CORVATEL_CELLS_RANGE_ADDRESS_H_
#define CORVATEL_CELLS_RANGE_ADDRESS_H_

#include <string>
#include <string_view>

namespace corvatel::cells {

// The largest sheet both Excel and LibreOffice accept.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

struct RangeAddress {
  int first_row = 1;
  int first_column = 1;
  int last_row = 1;
  int last_column = 1;

  int rows() const { return last_row - first_row + 1; }
  int columns() const { return last_column - first_column + 1; }
  bool Contains(int row, int column) const {
    return row >= first_row && row <= last_row && column >= first_column && column <= last_column;
  }
  bool operator==(const RangeAddress&) const = default;

  // "A1", "$A$1", "B16:AG18" (corners in either order). Throws std::invalid_argument naming
  // the text when it is not such an address or lies outside the sheet.
  static RangeAddress Parse(std::string_view a1);
  // From two corner cells; throws std::invalid_argument when a corner lies outside the sheet.
  static RangeAddress FromCorners(int row1, int column1, int row2, int column2);

  // "C5" for one cell, "B16:AG18" for a block.
  std::string ToA1() const;
};

// 1 -> "A", 27 -> "AA". REQUIRES: 1 <= column <= kMaxColumns.
std::string ColumnLetters(int column);

// A range of the sheet a workbook names `sheet` (in any case, as Excel finds a sheet).
struct SheetRange {
  std::string sheet;
  RangeAddress range;
  bool operator==(const SheetRange&) const = default;

  // "Inputs!C5", "Data!B16:AG18": the sheet's name as it is, unquoted.
  std::string ToA1() const { return sheet + "!" + range.ToA1(); }
};

}  // namespace corvatel::cells

#endif  // CORVATEL_CELLS_RANGE_ADDRESS_H_
