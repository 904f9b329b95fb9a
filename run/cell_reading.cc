#include "run/cell_reading.h"

namespace corvatel {

std::string CellLabel(const host::Sheet& sheet, std::string_view a1, std::string_view what) {
  return sheet.name() + "!" + std::string(a1) + " (" + std::string(what) + ")";
}

double ReadNumber(host::Sheet& sheet, std::string_view a1, std::string_view what) {
  cells::Value value = sheet.ReadCell(a1);
  if (!value.is_number())
    throw InputError(CellLabel(sheet, a1, what) + " must hold a number; it holds " +
                     host::Describe(value));
  return value.number();
}

std::string IdText(const cells::Value& value) {
  if (value.is_number()) return cells::NumberText(value.number());
  if (value.is_text()) return value.text();
  return "";
}

std::string ReadText(host::Sheet& sheet, std::string_view a1, std::string_view what,
                     bool allow_empty) {
  cells::Value value = sheet.ReadCell(a1);
  if (value.is_empty() && !allow_empty)
    throw InputError(CellLabel(sheet, a1, what) + " is empty");
  return IdText(value);
}

}  // namespace corvatel
