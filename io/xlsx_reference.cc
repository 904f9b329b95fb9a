#include "io/xlsx_reference.h"

namespace corvatel {

std::string CellName(int row, int column) {
  std::string letters;
  for (int c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

std::string RangeName(const cells::RangeAddress& range) {
  std::string first = CellName(range.first_row, range.first_column);
  if (range.first_row == range.last_row && range.first_column == range.last_column) return first;
  return first + ":" + CellName(range.last_row, range.last_column);
}

std::optional<cells::RangeAddress> ParseCellName(std::string_view text) {
  size_t at = 0;
  int column = 0, row = 0;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + (c - 'A' + 1);
    if (column > kXlsxMaxColumn) return std::nullopt;
  }
  if (column == 0 || at == text.size() || text[at] == '0') return std::nullopt;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    row = row * 10 + (text[at] - '0');
    if (row > kXlsxMaxRow) return std::nullopt;
  }
  return cells::RangeAddress{row, column, row, column};
}

std::optional<cells::RangeAddress> ParseRangeName(std::string_view text) {
  size_t colon = text.find(':');
  std::optional<cells::RangeAddress> first = ParseCellName(text.substr(0, colon));
  if (!first || colon == std::string_view::npos) return first;
  std::optional<cells::RangeAddress> last = ParseCellName(text.substr(colon + 1));
  if (!last || last->first_row < first->first_row || last->first_column < first->first_column)
    return std::nullopt;
  return cells::RangeAddress{first->first_row, first->first_column, last->first_row, last->first_column};
}

}  // namespace corvatel
