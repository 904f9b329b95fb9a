#include "loads/profile_sheet.h"

#include <stdexcept>
#include <string>

namespace corvatel {
namespace {

void RequireShape(const host::Block& block, int rows, int columns, const char* what) {
  bool fits = static_cast<int>(block.size()) == rows;
  for (const auto& row : block) fits = fits && static_cast<int>(row.size()) == columns;
  if (!fits)
    throw std::invalid_argument(std::string(what) + " must be " + std::to_string(rows) +
                                " rows of " + std::to_string(columns) + " cells; it has " +
                                std::to_string(block.size()) + " rows");
}

}  // namespace

void SetProfileSize(int& nRow, int& nHeader, const host::Block& pre_frame) {
  nRow = static_cast<int>(pre_frame.size()) - 1;
  nHeader = pre_frame.empty() ? 0 : static_cast<int>(pre_frame[0].size());
}

void InputLoad(host::Sheet& wksLoad, int nRow, int nHeader, const host::Block& Data) {
  RequireShape(Data, nRow + 1, nHeader, "the profile block");
  wksLoad.Write(cells::RangeAddress::FromCorners(5, 1, 5 + nRow, nHeader), Data);
}

void InputStorage(host::Sheet& wksLoad, int nRow, const host::Block& Data) {
  RequireShape(Data, nRow + 1, 1, "the storage column block");
  wksLoad.Write(cells::RangeAddress::FromCorners(5, 9, 5 + nRow, 9), Data);
}

}  // namespace corvatel
