#include "engine/workbook/model_copy.h"

#include "io/xlsx_copy.h"

namespace corvatel::engine {
namespace {

XlsxValue ToXlsx(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kEmpty:
      return {};
    case Value::Kind::kNumber:
      return value.number();
    case Value::Kind::kText:
      return value.text();
    case Value::Kind::kBoolean:
      return value.boolean();
    case Value::Kind::kError:
      switch (value.error()) {
        case Error::kNull:
          return XlsxError::kNull;
        case Error::kDiv0:
          return XlsxError::kDiv0;
        case Error::kValue:
          return XlsxError::kValue;
        case Error::kRef:
          return XlsxError::kRef;
        case Error::kName:
          return XlsxError::kName;
        case Error::kNum:
          return XlsxError::kNum;
        case Error::kNA:
          return XlsxError::kNA;
      }
  }
  return {};
}

}  // namespace

void WriteModelCopy(Workbook& workbook, const std::filesystem::path& source,
                    const std::filesystem::path& destination) {
  workbook.Calculate();
  std::vector<XlsxSheetValues> sheets(workbook.sheet_count());
  for (int sheet = 0; sheet < workbook.sheet_count(); ++sheet) {
    sheets[sheet].sheet = workbook.sheet_name(sheet);
    std::vector<XlsxValueCell>& cells = sheets[sheet].cells;
    workbook.ForEachCell(sheet, [&](int row, int column, const Value* value, bool formula) {
      // A constant where the file may have a formula is one the run wrote over it.
      cells.push_back({row, column, value ? ToXlsx(*value) : XlsxValue(), !formula});
    });
  }
  WriteXlsxCopy(source, destination, sheets);
}

}  // namespace corvatel::engine
