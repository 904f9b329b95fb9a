#include "batch/batch_table_extent.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "batch/batch_table.h"
#include "cells/range_address.h"
#include "io/xlsx_reader.h"

namespace corvatel {
namespace {

constexpr int kLastTableRow = 2000;
constexpr int kLastTableColumn = 110;  // DF

bool HoldsValue(const XlsxCell& cell) {
  return !cell.empty() && !(cell.kind == XlsxCell::Kind::kText && cell.text.empty());
}

void Extend(int at, int& first, int& last) {
  if (first == 0 || at < first) first = at;
  last = std::max(last, at);
}

// "rows 2001 to 2006", "row 2001"; `name` turns a number into its text.
template <typename Name>
std::string Stretch(const char* one, const char* many, int first, int last, Name name) {
  if (first == last) return std::string(one) + " " + name(first);
  return std::string(many) + " " + name(first) + " to " + name(last);
}

}  // namespace

BatchTableOverflow FindBatchTableOverflow(const std::filesystem::path& model) {
  BatchTableOverflow overflow;
  try {
    XlsxWorkbook book(model);
    book.ReadSheet(kBatchSheet, [&](int row, const std::vector<XlsxCell>& cells) {
      for (size_t c = 0; c < cells.size(); ++c) {
        if (!HoldsValue(cells[c])) continue;
        if (row > kLastTableRow) {
          Extend(row, overflow.first_row, overflow.last_row);
          return;
        }
        if (static_cast<int>(c) >= kLastTableColumn)
          Extend(static_cast<int>(c) + 1, overflow.first_column, overflow.last_column);
      }
    });
  } catch (const std::exception&) {
    return {};
  }
  return overflow;
}

std::string BatchTableOverflowWarning(const BatchTableOverflow& overflow) {
  if (overflow.empty()) return "";
  std::vector<std::string> where, advice;
  if (overflow.first_row != 0) {
    where.push_back(Stretch("row", "rows", overflow.first_row, overflow.last_row,
                            [](int row) { return std::to_string(row); }));
    advice.push_back(
        "a batch holds at most 1999 runs: split the runs over several models, each with its "
        "own data folder");
  }
  if (overflow.first_column != 0) {
    where.push_back(Stretch("column", "columns", overflow.first_column, overflow.last_column,
                            [](int column) { return cells::ColumnLetters(column); }));
    advice.push_back("the columns a run needs must stand in A to DF");
  }
  std::string text = std::string("Warning: ") + kBatchSheet + " " + where[0];
  if (where.size() > 1) text += " and " + where[1];
  bool one = where.size() == 1 && (overflow.first_row != 0 ? overflow.first_row == overflow.last_row
                                                            : overflow.first_column ==
                                                                  overflow.last_column);
  text += std::string(one ? " holds" : " hold") +
          " values the batch does not read (it reads A1:DF2000); " + advice[0];
  if (advice.size() > 1) text += "; " + advice[1];
  return text;
}

}  // namespace corvatel
