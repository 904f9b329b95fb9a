/*
 * Reads the references out of a formula's text and follows them between formula cells.
 * ReferencesOf makes one pass over the text, and ParseEnd, Move and RangeOf turn its words into
 * ranges, shifted where the formula is a copy. FormulaGraph indexes the cells by sheet and row and
 * walks the references both ways: Feeding goes back to the sources, FedBy forward to the
 * dependents. Cells are known by their index in the vector given to the constructor, and the
 * results run parallel to it.
 */
#include "check/formula_references.h"

#include <cctype>
#include <deque>
#include <optional>
#include <set>
#include <unordered_map>

#include "io/sheet_name.h"

namespace corvatel {
namespace {

using host::RangeAddress;

// The size of an .xlsx sheet, whose last cell is XFD1048576.
constexpr int kRows = 1048576;
constexpr int kColumns = 16384;

// Bytes from 0x80 up are the parts of UTF-8 letters: a sheet named Übersicht needs no quotes.
bool IsWordChar(char c) {
  auto byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) || byte >= 0x80 || c == '_' || c == '.' || c == '$';
}

// The length of the error literal at `at` (#REF!, #DIV/0!, #N/A, #NAME?, #GETTING_DATA, ...),
// 0 when there is none. Its "!" is not a sheet's; the spill operator (A1#) has no name after it.
size_t ErrorLiteralAt(const std::string& formula, size_t at) {
  if (at >= formula.size() || formula[at] != '#') return 0;
  size_t i = at + 1;
  while (i < formula.size() && (std::isalnum(static_cast<unsigned char>(formula[i])) ||
                                formula[i] == '_' || formula[i] == '/'))
    ++i;
  // In A1# nothing follows the sign, so it is no literal.
  if (i == at + 1) return 0;
  // The closing mark is optional, for #N/A and #GETTING_DATA have none.
  if (i < formula.size() && (formula[i] == '!' || formula[i] == '?')) ++i;
  return i - at;
}

// One end of a reference: a cell, a column or a row, each part absolute or relative.
struct End {
  int row = 0, column = 0;  // 0: not given (a whole column or row)
  bool row_absolute = false, column_absolute = false;
};

// Gives nothing unless the whole token is one end, so names and numbers such as Rates_Hours or
// 1.5E fall out here.
std::optional<End> ParseEnd(const std::string& token) {
  // $? letters{0,3} $? digits*
  End end;
  size_t i = 0;
  bool first_dollar = i < token.size() && token[i] == '$';
  if (first_dollar) ++i;
  int column = 0;
  size_t letters = 0;
  while (i < token.size() && std::isalpha(static_cast<unsigned char>(token[i]))) {
    // Letters count in base 26 with A as 1: AD is 1, then 1 * 26 + 4 = 30.
    column = column * 26 + (std::toupper(static_cast<unsigned char>(token[i])) - 'A' + 1);
    ++i;
    // Stopping at the fourth letter turns away words such as TRUE and keeps `column` from
    // overflowing on long names.
    if (++letters > 3) return std::nullopt;
  }
  bool second_dollar = i < token.size() && token[i] == '$';
  if (second_dollar) ++i;
  long row = 0;
  size_t digits = 0;
  while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) {
    row = row * 10 + (token[i] - '0');
    ++i;
    if (++digits > 7 || row > kRows) return std::nullopt;
  }
  if (i != token.size() || column > kColumns) return std::nullopt;
  if (letters > 0 && digits > 0) {  // a cell
    if (row < 1) return std::nullopt;
    end.column = column, end.row = static_cast<int>(row);
    end.column_absolute = first_dollar, end.row_absolute = second_dollar;
  } else if (letters > 0 && !second_dollar) {  // a column
    end.column = column, end.column_absolute = first_dollar;
  } else if (letters == 0 && digits > 0 && !second_dollar) {  // a row
    if (row < 1) return std::nullopt;
    // With no letters in front, the "$" of $5 was taken as the first dollar, so that one makes the
    // row absolute.
    end.row = static_cast<int>(row), end.row_absolute = first_dollar;
  } else {
    return std::nullopt;
  }
  return end;
}

// Moves the relative parts; false when the end leaves the sheet.
bool Move(End& end, int rows, int columns) {
  // A part that is 0 was not given and must stay 0, or a whole column would gain a row.
  if (end.row > 0 && !end.row_absolute) end.row += rows;
  if (end.column > 0 && !end.column_absolute) end.column += columns;
  // A whole column moved to column 0 has both parts 0 and fails the last test. A cell moved to row
  // 0 alone still passes here; RangeOf turns it down.
  return end.row >= 0 && end.row <= kRows && end.column >= 0 && end.column <= kColumns &&
         !(end.row == 0 && end.column == 0);
}

std::optional<RangeAddress> RangeOf(End first, End last, int rows, int columns) {
  bool first_cell = first.row > 0 && first.column > 0, last_cell = last.row > 0 && last.column > 0;
  bool both_columns = first.row == 0 && last.row == 0 && first.column > 0 && last.column > 0;
  bool both_rows = first.column == 0 && last.column == 0 && first.row > 0 && last.row > 0;
  // Both ends have to be of one kind: A1:C pairs a cell with a column and gives nothing.
  if (!(first_cell && last_cell) && !both_columns && !both_rows) return std::nullopt;
  if (!Move(first, rows, columns) || !Move(last, rows, columns)) return std::nullopt;
  if (both_columns) return RangeAddress::FromCorners(1, first.column, kRows, last.column);
  if (both_rows) return RangeAddress::FromCorners(first.row, 1, last.row, kColumns);
  if (first.row < 1 || first.column < 1 || last.row < 1 || last.column < 1) return std::nullopt;
  return RangeAddress::FromCorners(first.row, first.column, last.row, last.column);
}

// The sheet is folded so that OTHER!C1 and Other!C1 count as one range wherever this is used as a
// key.
std::string Key(const SheetReference& reference) {
  return FoldedSheetName(reference.sheet) + "!" + reference.range.ToA1();
}

}  // namespace

std::vector<SheetReference> ReferencesOf(const std::string& formula, const std::string& sheet,
                                         int row_offset, int column_offset) {
  std::vector<SheetReference> references;
  std::string next_sheet;  // a sheet named before the reference that follows
  // The reference that follows is left out: it is into another workbook, or to a deleted
  // sheet (#REF!A1).
  bool left_out = false;
  size_t i = 0;
  auto word = [&]() {
    size_t start = i;
    while (i < formula.size() && IsWordChar(formula[i])) ++i;
    return formula.substr(start, i - start);
  };
  // Called with nothing too: a reference moved off the sheet gives no entry but still has to use
  // up the pending sheet and flag, or they would stick to the next reference.
  auto add = [&](const std::optional<RangeAddress>& range) {
    if (range && !left_out) references.push_back({next_sheet.empty() ? sheet : next_sheet, *range});
    next_sheet.clear();
    left_out = false;
  };
  while (i < formula.size()) {
    char c = formula[i];
    if (c == '"') {  // a text; "" inside it is a quote
      for (++i; i < formula.size(); ++i)
        if (formula[i] == '"') {
          if (i + 1 < formula.size() && formula[i + 1] == '"')
            ++i;
          else
            break;
        }
      ++i;
    } else if (c == '\'') {  // a quoted sheet name; '' inside it is a quote
      std::string name;
      for (++i; i < formula.size(); ++i) {
        if (formula[i] == '\'') {
          if (i + 1 < formula.size() && formula[i + 1] == '\'') {
            name += '\'';
            ++i;
            continue;
          }
          break;
        }
        name += formula[i];
      }
      ++i;
      if (i < formula.size() && formula[i] == '!') {
        ++i;
        if (!name.empty() && name[0] == '[') {  // '[Book.xlsx]Sheet'!A1
          left_out = true;
        }
        next_sheet = name;
      }
    } else if (size_t length = ErrorLiteralAt(formula, i)) {
      i += length;
      // In Other!#REF! the pending sheet belongs to the error and must not pass to a later
      // reference.
      next_sheet.clear();
      // A word right after the literal stands on the deleted sheet: A1 in #REF!A1 is dropped,
      // while B1 in #NUM!,B1 counts.
      left_out = i < formula.size() && IsWordChar(formula[i]);
    } else if (c == '[') {  // another workbook ([1]Sheet!A1), or a table's column (T[Col])
      bool of_table = i > 0 && IsWordChar(formula[i - 1]);
      // Brackets nest in table references: T[[#All],[Col]] goes to depth 2 twice and ends at the
      // last bracket, where depth is 0 again.
      int depth = 0;
      for (; i < formula.size(); ++i) {
        if (formula[i] == '[') ++depth;
        if (formula[i] == ']' && --depth == 0) break;
      }
      ++i;
      if (!of_table) left_out = true;
    } else if (IsWordChar(c)) {
      std::string token = word();
      // Has to come before ParseEnd, which would read the function LOG10 as the cell in column
      // LOG, row 10.
      if (i < formula.size() && formula[i] == '(') {  // a function
        next_sheet.clear();
        left_out = false;
        continue;
      }
      if (i < formula.size() && formula[i] == '!') {  // a sheet
        ++i;
        // left_out is not reset here: in [1]Other!A1 the bracket set it, and it must last past the
        // sheet name to A1.
        next_sheet = token;
        continue;
      }
      std::optional<End> first = ParseEnd(token);
      if (i < formula.size() && formula[i] == ':') {
        size_t colon = i++;
        std::string second = word();
        if (i < formula.size() && formula[i] == '!') {  // Sheet1:Sheet3!A1, not followed
          ++i;
          left_out = true;
          continue;
        }
        std::optional<End> last = ParseEnd(second);
        if (first && last) {
          add(RangeOf(*first, *last, row_offset, column_offset));
          continue;
        }
        // Not a range, so the second word is read again on its own: in A1:INDEX(B1,2) A1 is added
        // alone, then INDEX is seen as a function and B1 is found.
        i = colon + 1;
      }
      // A word alone counts only if it is a full cell: the 3 in A1*3 parses as a row, and a name
      // such as TAX as a column.
      if (first && first->row > 0 && first->column > 0)
        add(RangeOf(*first, *first, row_offset, column_offset));
      else {
        next_sheet.clear();
        left_out = false;
      }
    } else {
      ++i;
    }
  }
  return references;
}

FormulaGraph::FormulaGraph(std::vector<Cell> cells) : cells_(std::move(cells)) {
  for (size_t i = 0; i < cells_.size(); ++i)
    by_place_[FoldedSheetName(cells_[i].sheet)][cells_[i].row].emplace_back(cells_[i].column, i);
}

std::vector<size_t> FormulaGraph::CellsIn(const SheetReference& reference) const {
  std::vector<size_t> found;
  auto sheet = by_place_.find(FoldedSheetName(reference.sheet));
  if (sheet == by_place_.end()) return found;
  const RangeAddress& r = reference.range;
  // Visits just the rows that hold formulas, so a whole column costs no walk over a million rows.
  for (auto row = sheet->second.lower_bound(r.first_row);
       row != sheet->second.end() && row->first <= r.last_row; ++row)
    for (const auto& [column, index] : row->second)
      if (column >= r.first_column && column <= r.last_column) found.push_back(index);
  return found;
}

// Goes backwards from the ranges: the cells in a range are marked and their own references join
// the queue.
std::vector<bool> FormulaGraph::Feeding(const std::vector<SheetReference>& ranges) const {
  std::vector<bool> marked(cells_.size(), false);
  std::set<std::string> seen;
  std::deque<SheetReference> queue(ranges.begin(), ranges.end());
  while (!queue.empty()) {
    SheetReference range = std::move(queue.front());
    queue.pop_front();
    // `seen` keeps a range from being searched twice and `marked` a cell from being expanded
    // twice, so the walk ends even on circular formulas.
    if (!seen.insert(Key(range)).second) continue;
    for (size_t index : CellsIn(range)) {
      if (marked[index]) continue;
      marked[index] = true;
      for (const SheetReference& reference : cells_[index].references) queue.push_back(reference);
    }
  }
  return marked;
}

std::vector<bool> FormulaGraph::FedBy(const std::vector<bool>& from) const {
  // Each cell's dependents: the cells whose references hold it.
  std::vector<std::vector<size_t>> dependents(cells_.size());
  std::unordered_map<std::string, std::vector<size_t>> inside;  // a range's cells, once
  for (size_t c = 0; c < cells_.size(); ++c)
    for (const SheetReference& reference : cells_[c].references) {
      // try_emplace leaves a known range as it is, so a table that many formulas name is searched
      // once.
      auto [known, added] = inside.try_emplace(Key(reference));
      if (added) known->second = CellsIn(reference);
      for (size_t d : known->second) dependents[d].push_back(c);
    }
  std::vector<bool> marked(cells_.size(), false);
  std::deque<size_t> queue;
  // A `from` shorter than the cells counts as false for the rest; entries beyond the cells are
  // ignored.
  for (size_t i = 0; i < from.size() && i < cells_.size(); ++i)
    if (from[i]) marked[i] = true, queue.push_back(i);
  while (!queue.empty()) {
    size_t index = queue.front();
    queue.pop_front();
    // Marked on entering the queue, not on leaving it, so a cell is queued once and circles end.
    for (size_t dependent : dependents[index])
      if (!marked[dependent]) marked[dependent] = true, queue.push_back(dependent);
  }
  return marked;
}

}  // namespace corvatel
