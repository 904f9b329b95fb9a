// Writing the model workbook's content through the LibreOffice host: labels, values and
// formulas, one call per cell or block. Formulas use LibreOffice's own grammar ($Sheet.A1
// references, ';' between arguments); a column of one formula per hour is written once and
// filled down.
#ifndef CORVATEL_MODEL_MODEL_BUILDER_H_
#define CORVATEL_MODEL_MODEL_BUILDER_H_

#include <string>

#include "host/model_workbook.h"

namespace corvatel::model {

class ModelBuilder {
 public:
  explicit ModelBuilder(host::Workbook& workbook) : workbook_(workbook) {}

  // One value into one cell (a number, a text, or empty).
  void Set(const std::string& sheet, const std::string& a1, const cells::Value& value);
  // A block of values with its top-left corner at `a1`.
  void SetBlock(const std::string& sheet, const std::string& a1, const host::Block& block);
  // A label in `label_a1` and a value in `value_a1`.
  void Labelled(const std::string& sheet, const std::string& label_a1, const std::string& label,
                const std::string& value_a1, const cells::Value& value);
  // A formula in `a1`; with `rows` above 1 it is filled down over that many rows, relative
  // references moving as in a spreadsheet fill.
  void Formula(const std::string& sheet, const std::string& a1, const std::string& formula,
               int rows = 1);

  host::Workbook& workbook() { return workbook_; }

 private:
  host::Workbook& workbook_;
};

// "A1" style address of a cell, 1-based row and column.
std::string Cell(int row, int column);

}  // namespace corvatel::model

#endif  // CORVATEL_MODEL_MODEL_BUILDER_H_
