#include "cells/range_address.h"

#include <algorithm>
#include <stdexcept>

namespace corvatel::cells {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses one cell reference such as "AG18" or "$B$16"; false when the text is not one.
bool ParseCell(std::string_view text, int& row, int& column) {
  size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  long long col = 0;
  size_t letters = 0;
  while (i < text.size() && IsLetter(text[i])) {
    col = col * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
    if (col > kMaxColumns) return false;
    ++i;
    ++letters;
  }
  if (letters == 0) return false;
  if (i < text.size() && text[i] == '$') ++i;
  long long r = 0;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    r = r * 10 + (text[i] - '0');
    if (r > kMaxRows) return false;
    ++i;
    ++digits;
  }
  if (digits == 0 || i != text.size() || r < 1) return false;
  row = static_cast<int>(r);
  column = static_cast<int>(col);
  return true;
}

}  // namespace

std::string ColumnLetters(int column) {
  std::string letters;
  while (column > 0) {
    int rest = (column - 1) % 26;
    letters.insert(letters.begin(), static_cast<char>('A' + rest));
    column = (column - 1) / 26;
  }
  return letters;
}

RangeAddress RangeAddress::Parse(std::string_view a1) {
  int r1, c1, r2, c2;
  size_t colon = a1.find(':');
  bool ok = colon == std::string_view::npos
                ? ParseCell(a1, r1, c1) && ParseCell(a1, r2, c2)
                : ParseCell(a1.substr(0, colon), r1, c1) && ParseCell(a1.substr(colon + 1), r2, c2);
  if (!ok) throw std::invalid_argument("\"" + std::string(a1) + "\" is not a cell or range address");
  return FromCorners(r1, c1, r2, c2);
}

RangeAddress RangeAddress::FromCorners(int row1, int column1, int row2, int column2) {
  for (int row : {row1, row2})
    if (row < 1 || row > kMaxRows)
      throw std::invalid_argument("row " + std::to_string(row) + " lies outside the sheet");
  for (int column : {column1, column2})
    if (column < 1 || column > kMaxColumns)
      throw std::invalid_argument("column " + std::to_string(column) + " lies outside the sheet");
  return {std::min(row1, row2), std::min(column1, column2), std::max(row1, row2),
          std::max(column1, column2)};
}

std::string RangeAddress::ToA1() const {
  std::string first = ColumnLetters(first_column) + std::to_string(first_row);
  if (rows() == 1 && columns() == 1) return first;
  return first + ":" + ColumnLetters(last_column) + std::to_string(last_row);
}

}  // namespace corvatel::cells
