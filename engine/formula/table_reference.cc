/*
 * Reads a table reference such as Tariffs[[#Headers],[kWh]] and finds the cells it covers. Reader
 * walks one cursor over the reference's part of the formula, its methods each consuming what they
 * recognize, and yields a TableReference with names and a row selection but no knowledge of the
 * table. FindTableArea then matches those names against a Table and works out rows and columns.
 * Bad syntax throws ParseError; a reference that reads well but does not fit the table comes back
 * as a refused area with a reason.
 */
#include "engine/formula/table_reference.h"

#include <algorithm>

#include "engine/formula/lexer.h"

namespace corvatel::engine {

namespace {

// Folds A to Z only, whatever the locale; other bytes, such as those of UTF-8 letters, pass
// unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Excel holds a table's and a column's names the same without regard to case.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// One bit per item, so a list of them collects into a mask that Rows can switch on: #Headers with
// #Data is 4 | 2 = 6.
enum Item : unsigned {
  kAllItem = 1,
  kDataItem = 2,
  kHeadersItem = 4,
  kTotalsItem = 8,
  kThisRowItem = 16,
};

class Reader {
 public:
  // `begin` and `end` (exclusive) are offsets into the whole formula, so that errors give
  // positions in the text the user wrote.
  Reader(std::string_view formula, int begin, int end) : formula_(formula), i_(begin), end_(end) {}

  TableReference Run() {
    TableReference out;
    int start = i_;
    while (i_ < end_ && formula_[i_] != '[') ++i_;
    // May be empty: "[@Col]" names no table.
    out.table = std::string(formula_.substr(start, i_ - start));
    if (i_ == end_) Fail(start, "a table reference needs \"[\" after the table's name");
    int open = i_++;
    SkipSpaces();
    unsigned items = 0;
    int items_at = i_;
    // A lone specifier, as in Tariffs[#All]. Keyword stops before the "]", which Close takes
    // below.
    if (At('#')) {
      items = Keyword();
    } else if (At('@')) {  // [@kWh], [@[Rate & tier]], [@[Month]:[kWh]], [@]
      ++i_;
      items = kThisRowItem;
      SkipSpaces();
      if (At('[')) {
        ColumnRange(out);
      } else if (!At(']')) {
        // Only "]" ends the name here, so a ":" or "," inside it belongs to the column's name.
        out.first_column = out.last_column = Name("]");
      }
    } else if (At('[')) {
      items = List(out);
    } else if (!At(']')) {  // Tariffs[kWh]; Tariffs[] names every column
      out.first_column = out.last_column = Name("]");
    }
    Close(open);
    if (i_ != end_) Fail(i_, "expected the end of the table reference");
    out.rows = Rows(items, items_at);
    return out;
  }

 private:
  [[noreturn]] void Fail(int at, const std::string& what) const {
    throw ParseError(formula_, at, what);
  }
  bool At(char c) const { return i_ < end_ && formula_[i_] == c; }
  void SkipSpaces() {
    while (At(' ')) ++i_;
  }
  // `open` is the 0-based place of the matching "[", used only in the message, which counts from
  // 1.
  void Close(int open) {
    SkipSpaces();
    if (!At(']'))
      Fail(i_, "expected \"]\" to close the \"[\" at character " + std::to_string(open + 1));
    ++i_;
  }

  // A column's name up to one of `stops` not escaped by "'", without the escapes and without
  // the spaces that may stand before the closing bracket.
  std::string Name(std::string_view stops) {
    int start = i_;
    std::string name;
    size_t kept = 0;  // the name's length up to its last character that is not a layout space
    while (i_ < end_ && stops.find(formula_[i_]) == std::string_view::npos) {
      // "'" makes the next character an ordinary one, even "]" or "[". As the last character of
      // the reference it stands for itself.
      bool escaped = formula_[i_] == '\'' && i_ + 1 < end_;
      if (escaped)
        ++i_;
      else if (formula_[i_] == '[')
        Fail(i_, "\"[\" in a column's name must be written \"'[\"");
      // Spaces inside the name are kept and those at its end dropped: for "Rate tier " the last
      // update is at "r", giving 9, and the resize cuts the tenth character. An escaped space
      // counts as part of the name.
      if (escaped || formula_[i_] != ' ') kept = name.size() + 1;
      name += formula_[i_++];
    }
    name.resize(kept);
    if (name.empty()) Fail(start, "a column's name is missing");
    return name;
  }

  // [Month] or Month, then :[kWh] or :kWh.
  std::string Column() {
    // Without brackets of its own a name also ends at ":" or ",", which here separate columns and
    // list entries.
    if (!At('[')) return Name(":,]");
    int open = i_++;
    SkipSpaces();
    std::string name = Name("]");
    Close(open);
    return name;
  }
  void ColumnRange(TableReference& out) {
    // A single column is a range whose two ends are the same, so both fields are filled or both
    // empty.
    out.first_column = out.last_column = Column();
    if (At(':')) {
      ++i_;
      out.last_column = Column();
    }
  }

  // "#This Row" up to the "]" that closes it, as one of the items.
  unsigned Keyword() {
    static constexpr std::pair<std::string_view, Item> kKeywords[] = {
        {"#All", kAllItem},       {"#Data", kDataItem},        {"#Headers", kHeadersItem},
        {"#Totals", kTotalsItem}, {"#This Row", kThisRowItem},
    };
    // Leaves the cursor on the "]" for the caller to close.
    int start = i_;
    while (i_ < end_ && formula_[i_] != ']') ++i_;
    std::string_view written = formula_.substr(start, i_ - start);
    while (!written.empty() && written.back() == ' ') written.remove_suffix(1);
    for (const auto& [text, item] : kKeywords)
      if (SameName(written, text)) return item;
    Fail(start, "\"" + std::string(written) +
                    "\" is no item specifier; Excel has #All, #Data, #Headers, #Totals and "
                    "#This Row");
  }

  // [#Headers],[#Data],[Month]:[kWh]: item specifiers, then the columns.
  unsigned List(TableReference& out) {
    unsigned items = 0;
    for (bool columns = false;;) {
      SkipSpaces();
      int at = i_;
      // Reached with `columns` set only after another comma, so [[Month],[#Data]] and
      // [[Month],[kWh]] both stop here.
      if (columns) Fail(at, "the columns come after every item specifier");
      if (At('[')) {
        ++i_;
        SkipSpaces();
      }
      // Looks past the "[" to tell a specifier from a column. A column whose name begins with "#"
      // has "'" at this place and so is not mistaken for one.
      if (At('#') && formula_[at] == '[') {
        unsigned item = Keyword();
        if (items & item) Fail(at, "the item specifier is given twice");
        items |= item;
        Close(at);
      } else {
        // Goes back to the "[", because Column reads its own brackets.
        i_ = at;
        ColumnRange(out);
        columns = true;
      }
      SkipSpaces();
      // The closing "]" of the list is left for Run. For [[#This Row],[Amount]] the loop runs
      // twice and returns 16, with Amount as both columns.
      if (!At(',')) return items;
      ++i_;
    }
  }

  // The mask has no order, so [#Data],[#Headers] means the same as the reverse. No specifier at
  // all means the data rows. `at` is where the specifiers began, for the message.
  TableRows Rows(unsigned items, int at) const {
    switch (items) {
      case 0:
      case kDataItem:
        return TableRows::kData;
      case kAllItem:
        return TableRows::kAll;
      case kHeadersItem:
        return TableRows::kHeaders;
      case kTotalsItem:
        return TableRows::kTotals;
      case kThisRowItem:
        return TableRows::kThisRow;
      case kHeadersItem | kDataItem:
        return TableRows::kHeadersAndData;
      case kDataItem | kTotalsItem:
        return TableRows::kDataAndTotals;
      default:
        Fail(at,
             "these item specifiers do not combine: only [#Headers],[#Data] and "
             "[#Data],[#Totals] do");
    }
  }

  // A view, not a copy: the formula's text must outlive the Reader.
  std::string_view formula_;
  int i_, end_;
};

std::string ColumnList(const Table& table) {
  std::string list;
  for (const std::string& column : table.columns) list += (list.empty() ? "" : ", ") + column;
  return list;
}

TableArea Refused(std::string why) {
  TableArea area;
  area.kind = TableArea::Kind::kRefused;
  area.why = std::move(why);
  return area;
}

}  // namespace

TableReference ReadTableReference(std::string_view formula, int begin, int end) {
  return Reader(formula, begin, end).Run();
}

TableArea FindTableArea(const TableReference& reference, const Table& table) {
  const cells::RangeAddress& range = table.range;
  int first_column = range.first_column, last_column = range.last_column;
  // No column named means the table's full width.
  if (!reference.first_column.empty()) {
    int at[2];
    const std::string* names[2] = {&reference.first_column, &reference.last_column};
    for (int k = 0; k < 2; ++k) {
      auto same = [&](const std::string& column) { return SameName(column, *names[k]); };
      auto found = std::find_if(table.columns.begin(), table.columns.end(), same);
      if (found == table.columns.end())
        return Refused("the table " + table.name + " has no column " + *names[k] +
                       " (its columns: " + ColumnList(table) + ")");
      // With two columns of the same name the first match would be a guess, so the reference is
      // refused.
      if (std::count_if(table.columns.begin(), table.columns.end(), same) > 1)
        return Refused("the table " + table.name + " has two columns named " + *names[k]);
      // The position in the list is the offset from the table's left edge: the second column of a
      // table starting at column 3 is column 4.
      at[k] = range.first_column + static_cast<int>(found - table.columns.begin());
    }
    // Columns may be named right to left; the area covers the same cells.
    first_column = std::min(at[0], at[1]), last_column = std::max(at[0], at[1]);
  }
  // A table on rows 3 to 10 with one header and one totals row has its data on rows 4 to 9.
  int data_first = range.first_row + table.header_rows;
  int data_last = range.last_row - table.totals_rows;
  int first_row = data_first, last_row = data_last;
  // https://support.microsoft.com/en-us/office/using-structured-references-with-excel-tables-f5ed2452-2337-4f71-bed3-c8ae6d2b276e
  // Rows the table lacks: the page says #Totals "returns null" then (#REF!); for the others it
  // says nothing, and the reference is refused.
  std::string lacks = "the table " + table.name + " has no ";
  // Stays true for each selection that includes data rows; the cases that can do without them
  // clear it.
  bool needs_data = true;
  switch (reference.rows) {
    case TableRows::kData:
    case TableRows::kThisRow:
      break;
    case TableRows::kAll:
      first_row = range.first_row, last_row = range.last_row, needs_data = false;
      break;
    case TableRows::kHeaders:
      if (table.header_rows == 0) return Refused(lacks + "header row");
      first_row = range.first_row, last_row = data_first - 1, needs_data = false;
      break;
    case TableRows::kTotals:
      if (table.totals_rows == 0) {
        TableArea none;
        none.kind = TableArea::Kind::kNoRows;
        return none;
      }
      first_row = data_last + 1, last_row = range.last_row, needs_data = false;
      break;
    case TableRows::kHeadersAndData:
      if (table.header_rows == 0) return Refused(lacks + "header row");
      first_row = range.first_row;
      break;
    case TableRows::kDataAndTotals:
      if (table.totals_rows == 0) return Refused(lacks + "totals row");
      last_row = range.last_row;
      break;
  }
  // Rows 3 to 4 with a header and a totals row give data from 4 to 3, that is none.
  if (needs_data && data_first > data_last) return Refused(lacks + "data rows");
  TableArea area;
  WrittenReference& ref = area.ref;
  ref.first_column = {first_column, true}, ref.last_column = {last_column, true};
  if (reference.rows == TableRows::kThisRow) {
    // The formula's row is not known here, so the row is written as an offset of 0 and not as a
    // fixed one. The data rows go along as bounds, since the formula may stand outside them.
    ref.first_row = ref.last_row = {0, false};
    ref.this_row_first = data_first, ref.this_row_last = data_last;
  } else {
    ref.first_row = {first_row, true}, ref.last_row = {last_row, true};
  }
  return area;
}

}  // namespace corvatel::engine
