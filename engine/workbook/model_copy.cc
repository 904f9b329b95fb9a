#include "engine/workbook/model_copy.h"

#include "io/xlsx_copy.h"

namespace corvatel::engine {
void WriteModelCopy(Workbook& workbook, const std::filesystem::path& source,
                    const std::filesystem::path& destination) {
  workbook.Calculate();
  std::vector<XlsxSheetValues> sheets(workbook.sheet_count());
  for (int sheet = 0; sheet < workbook.sheet_count(); ++sheet) {
    sheets[sheet].sheet = workbook.sheet_name(sheet);
    std::vector<XlsxValueCell>& cells = sheets[sheet].cells;
    workbook.ForEachCell(sheet, [&](int row, int column, const Value* value, bool formula) {
      // A constant where the file may have a formula is one the run wrote over it.
      cells.push_back({row, column, value ? *value : Value(), !formula});
    });
  }
  WriteXlsxCopy(source, destination, sheets);
}

}  // namespace corvatel::engine
