#include "launch/model_peek.h"

#include <algorithm>
#include <vector>

#include "io/xlsx_reader.h"

namespace corvatel {

ModelPeek PeekModel(const std::filesystem::path& model) {
  ModelPeek peek;
  try {
    XlsxWorkbook book(model);
    book.ReadSheet("Lookups", [&](int row, const std::vector<XlsxCell>& cells) {
      if (row == 2 && cells.size() > 16 && cells[16].kind == XlsxCell::Kind::kText)
        peek.mode = cells[16].text;
    });
    if (peek.mode == "Y")
      book.ReadSheet("batchInputs", [&](int row, const std::vector<XlsxCell>& cells) {
        if (row < 2 || row > 2000) return;
        size_t width = std::min<size_t>(cells.size(), 110);
        if (std::any_of(cells.begin(), cells.begin() + width,
                        [](const XlsxCell& cell) { return !cell.empty(); }))
          ++peek.filled_rows;
      });
  } catch (const std::exception&) {
    peek.mode.reset();
  }
  return peek;
}

}  // namespace corvatel
