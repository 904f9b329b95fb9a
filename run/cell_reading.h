// Reading typed values out of model cells, with errors that name the sheet, the cell, what
// the cell is for, and what it holds.
#ifndef CORVATEL_RUN_CELL_READING_H_
#define CORVATEL_RUN_CELL_READING_H_

#include <stdexcept>
#include <string>
#include <string_view>

#include "host/model_workbook.h"
#include "run/model_cells.h"

namespace corvatel {

// A model cell that cannot serve: wrong kind of value, empty where a value is needed, out of
// range.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Inputs!C23 (generator size, kW DC)"
std::string CellLabel(const host::Sheet& sheet, std::string_view a1, std::string_view what);

// The number in the cell. Throws InputError for an empty cell or a text.
double ReadNumber(host::Sheet& sheet, std::string_view a1, std::string_view what);

// The text in the cell; a number becomes its shortest decimal text (7 -> "7", 2.5 -> "2.5").
// Throws InputError for an empty cell unless `allow_empty`.
std::string ReadText(host::Sheet& sheet, std::string_view a1, std::string_view what,
                     bool allow_empty = false);

// The same for a cell of the model's table, named by what it holds.
inline std::string CellLabel(const host::Sheet& sheet, const ModelCell& cell) {
  return CellLabel(sheet, cell.cells, cell.holds);
}
inline double ReadNumber(host::Sheet& sheet, const ModelCell& cell) {
  return ReadNumber(sheet, cell.cells, cell.holds);
}
inline std::string ReadText(host::Sheet& sheet, const ModelCell& cell, bool allow_empty = false) {
  return ReadText(sheet, cell.cells, cell.holds, allow_empty);
}

// Text of a cell value the way identifiers are compared: texts as they are, numbers as their
// shortest decimal text, empty as "".
std::string IdText(const cells::Value& value);

}  // namespace corvatel

#endif  // CORVATEL_RUN_CELL_READING_H_
