// Cell references as an xlsx file writes them in its attributes: "AB12" for a cell, "A1:C3"
// for a range, columns A to XFD and rows 1 to 1048576 (Excel's grid), no "$" and no sheet.
// Formulas' references are the engine's to read, not these.
#ifndef CORVATEL_IO_XLSX_REFERENCE_H_
#define CORVATEL_IO_XLSX_REFERENCE_H_

#include <optional>
#include <string>
#include <string_view>

#include "io/xlsx_reader.h"

namespace corvatel {

constexpr int kXlsxMaxRow = 1048576;
constexpr int kXlsxMaxColumn = 16384;

// "AB12" for row 12, column 28.
std::string CellName(int row, int column);

// "A1:C3"; one cell's range as that cell, "B2".
std::string RangeName(const cells::RangeAddress& range);

// The cell "AB12" names, in either case; nullopt unless the whole text is a cell of the grid.
std::optional<cells::RangeAddress> ParseCellName(std::string_view text);

// The range "A1:C3" or the one cell "B2" names, its first cell the top left one; nullopt
// otherwise (reversed corners included).
std::optional<cells::RangeAddress> ParseRangeName(std::string_view text);

}  // namespace corvatel

#endif  // CORVATEL_IO_XLSX_REFERENCE_H_
