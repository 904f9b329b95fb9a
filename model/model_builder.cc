#include "model/model_builder.h"

#include "host/libreoffice/uno_host.h"

namespace corvatel::model {

void ModelBuilder::Set(const std::string& sheet, const std::string& a1,
                       const cells::Value& value) {
  workbook_.GetSheet(sheet).Fill(a1, value);
}

void ModelBuilder::SetBlock(const std::string& sheet, const std::string& a1,
                            const host::Block& block) {
  if (block.empty()) return;
  cells::RangeAddress corner = cells::RangeAddress::Parse(a1);
  cells::RangeAddress range = cells::RangeAddress::FromCorners(
      corner.first_row, corner.first_column, corner.first_row + static_cast<int>(block.size()) - 1,
      corner.first_column + static_cast<int>(block[0].size()) - 1);
  workbook_.GetSheet(sheet).Write(range, block);
}

void ModelBuilder::Labelled(const std::string& sheet, const std::string& label_a1,
                            const std::string& label, const std::string& value_a1,
                            const cells::Value& value) {
  Set(sheet, label_a1, label);
  Set(sheet, value_a1, value);
}

void ModelBuilder::Formula(const std::string& sheet, const std::string& a1,
                           const std::string& formula, int rows) {
  host::LibreOfficeHost::SetFormula(workbook_, sheet, a1, formula, rows > 1 ? rows - 1 : 0);
}

std::string Cell(int row, int column) { return cells::ColumnLetters(column) + std::to_string(row); }

}  // namespace corvatel::model
