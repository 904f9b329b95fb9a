#include "host/model_workbook.h"

namespace corvatel::host {

cells::RangeAddress Sheet::Parse(std::string_view a1) const {
  try {
    return cells::RangeAddress::Parse(a1);
  } catch (const std::invalid_argument& e) {
    throw HostError("sheet \"" + name() + "\": " + e.what());
  }
}

cells::Value Sheet::ReadCell(std::string_view a1) {
  cells::RangeAddress range = Parse(a1);
  if (range.rows() != 1 || range.columns() != 1)
    throw HostError("sheet \"" + name() + "\": " + std::string(a1) + " is not a single cell");
  Block block = Read(range);
  if (block.size() != 1 || block[0].size() != 1)
    throw HostError("sheet \"" + name() + "\": reading " + std::string(a1) +
                    " returned no single value");
  return block[0][0];
}

void Sheet::Write(const cells::RangeAddress& range, const Block& block) {
  bool fits = static_cast<int>(block.size()) == range.rows();
  for (const auto& row : block) fits = fits && static_cast<int>(row.size()) == range.columns();
  if (!fits) {
    std::string shape = std::to_string(block.size()) + " rows";
    if (!block.empty()) shape += " of " + std::to_string(block[0].size()) + " cells";
    throw HostError("sheet \"" + name() + "\": a block of " + shape + " does not fit " +
                    range.ToA1() + " (" + std::to_string(range.rows()) + " rows of " +
                    std::to_string(range.columns()) + " cells); nothing written");
  }
  DoWrite(range, block);
}

}  // namespace corvatel::host
