#include "io/xlsx_sheet.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>

#include "io/utf8.h"
#include "io/xlsx_cell_shape.h"
#include "io/xlsx_package.h"
#include "io/xlsx_reference.h"

namespace corvatel {
namespace {

// Date serials beyond this many days from 1900 lie past the years date arithmetic holds.
constexpr double kMaxDateSerial = 1e7;

const date::local_days kSerialZero = date::local_days{date::year{1899} / 12 / 30};

date::local_seconds FromSerial(double serial, bool date1904, bool time_only) {
  if (time_only)
    ;  // a time of day keeps no date, whatever the date system
  else if (date1904)
    serial += 1462;
  else if (serial > 0 && serial < 60)
    serial += 1;  // serials before the 1900 system's phantom 29 February
  auto seconds = std::chrono::seconds(std::llround(serial * 86400.0));
  return kSerialZero + seconds;
}

// FromSerial undone: the serial of a date and time, or a negative number before the date
// system's first day. A time on 1899-12-30 or -31 is a time of day.
double ToSerial(date::local_seconds when, bool date1904) {
  double days = std::chrono::duration<double>(when - kSerialZero).count() / 86400.0;
  if (date1904) return days - 1462;
  if (days >= 1 && days < 61) return days - 1;
  return days;
}

// Reads an ISO 8601 date, "2021-07-01", optionally with a time, "T13:00", "T13:00:00" or
// "T13:00:00.250", and a "Z". False unless the day and the time of day exist. A fraction of a
// second is rounded to the nearest second, as for serials.
bool ParseIsoDateTime(std::string_view text, date::local_seconds& when) {
  size_t at = 0;
  auto digits = [&](size_t count, int& value) {
    value = 0;
    for (size_t end = at + count; at < end; ++at) {
      if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
      value = value * 10 + (text[at] - '0');
    }
    return true;
  };
  auto literal = [&](char c) {
    bool found = at < text.size() && text[at] == c;
    if (found) ++at;
    return found;
  };
  int year, month, day, hour = 0, minute = 0, second = 0;
  bool round_up = false;
  if (!digits(4, year) || !literal('-') || !digits(2, month) || !literal('-') || !digits(2, day))
    return false;
  if (literal('T')) {
    if (!digits(2, hour) || !literal(':') || !digits(2, minute)) return false;
    if (literal(':')) {
      if (!digits(2, second)) return false;
      if (literal('.')) {
        if (at == text.size() || text[at] < '0' || text[at] > '9') return false;
        round_up = text[at] >= '5';
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
      }
    }
    literal('Z');
  }
  date::year_month_day ymd{date::year{year}, date::month(static_cast<unsigned>(month)),
                           date::day(static_cast<unsigned>(day))};
  if (at != text.size() || !ymd.ok() || hour > 23 || minute > 59 || second > 59) return false;
  when = date::local_days{ymd} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
         std::chrono::seconds{second + (round_up ? 1 : 0)};
  return true;
}

// Parses "AB12" into its column (28); 0 when the text holds no column letters.
int ColumnOf(std::string_view reference) {
  int column = 0;
  for (char c : reference) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + (c - 'A' + 1);
    if (column > 16384) return 0;
  }
  return column;
}

// A whole non-negative number written as digits alone; -1 otherwise.
int WholeNumber(std::string_view text) {
  int value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

// The error values a cell can hold as a constant, as ERROR.TYPE numbers them:
// https://support.microsoft.com/en-us/excel/error-type-function
bool IsErrorValue(std::string_view text) {
  for (std::string_view error :
       {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#GETTING_DATA"})
    if (text == error) return true;
  return false;
}

// One handler for every way of reading a sheet, so that each reads cells alike. Reading
// values (ReadSheet) and formulas keeps the tolerance those always had of cells out of order;
// reading constants, which the engine loads beside the formulas, is strict about the grid.
class SheetHandler : public XmlHandler {
 public:
  using RowSink = std::function<void(int, const std::vector<XlsxCell>&)>;
  using FormulaSink = std::function<void(const XlsxFormulaCell&)>;
  using ConstantSink = std::function<void(const XlsxConstantCell&)>;
  SheetHandler(const SheetPart& sheet, const SheetSources& sources, const RowSink* rows,
               const FormulaSink* formulas = nullptr, const ConstantSink* constants = nullptr)
      : where_(sheet.where),
        part_(sheet.part),
        sources_(sources),
        sink_(rows),
        formulas_(formulas),
        constants_(constants),
        strict_(constants != nullptr) {}

  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (shape_.open()) {
      if (std::optional<std::string> why = shape_.Start(name)) FailShape(*why);
      if (shape_.in_extension()) return;
    }
    if (name == "row") {
      if (strict_) {
        StrictRow(attributes);
      } else {
        row_ = attributes.GetInt("r", row_ + 1);
        if (row_ <= emitted_through_ || row_ < 1 || row_ > 1048576)
          Fail(CellName(std::max(row_, 1), 1), "rows are out of order or outside the sheet");
      }
      column_ = 0;
      cells_.clear();
      row_has_value_ = false;
      if (constants_) std::erase_if(filled_, [&](const cells::RangeAddress& r) { return r.last_row < row_; });
    } else if (name == "c") {
      auto r = attributes.Get("r");
      if (strict_) {
        StrictCell(r);
      } else {
        int column = r ? ColumnOf(*r) : column_ + 1;
        if (column < 1 || column > 16384)
          Fail(r ? ShowText(*r) : "?", "the cell reference is not valid");
        column_ = column;
        cell_row_ = row_;
        if (r) {  // the reference's row, when it has one, names the cell in messages
          size_t digits = r->find_first_of("0123456789");
          if (digits != std::string_view::npos)
            std::from_chars(r->data() + digits, r->data() + r->size(), cell_row_);
        }
      }
      std::string_view t = attributes.Get("t").value_or("n");
      type_ = TypeOf(t);
      if (strict_ && t != "n" && t != "s" && t != "str" && t != "inlineStr" && t != "e" &&
          t != "b" && t != "d")
        Fail(CellName(cell_row_, column_),
             "the cell type \"" + ShowText(t) + "\" is not one of n, s, str, inlineStr, b, e, d");
      error_ = t == "e";
      style_ = attributes.GetInt("s", 0);
      metadata_ = attributes.Get("cm").value_or("");
      rich_value_ = attributes.Get("vm").has_value();
      text_.clear();
      has_value_ = false;
      has_formula_ = false;
      formula_.clear();
      shared_index_ = -1;
      array_range_ = {};
      shape_.Begin();
    } else if (name == "f" && (formulas_ || constants_)) {
      has_formula_ = true;
      in_formula_ = formulas_ != nullptr;
      FormulaAttributes(attributes);
    } else if (name == "v") {
      in_value_ = true;
      has_value_ = true;
    } else if (name == "is") {
      in_inline_ = true;
      has_value_ = true;
    } else if (name == "rPh") {
      in_phonetic_ = true;
    } else if (name == "t" && in_inline_ && !in_phonetic_) {
      in_value_ = true;
    }
  }

  void End(std::string_view name) override {
    if (shape_.open()) {
      bool extension = shape_.in_extension();
      shape_.End();
      if (extension) return;
    }
    if (name == "v" || name == "t") {
      in_value_ = false;
    } else if (name == "f") {
      in_formula_ = false;
    } else if (name == "is") {
      in_inline_ = false;
    } else if (name == "rPh") {
      in_phonetic_ = false;
    } else if (name == "c") {
      if (type_ == Type::kText && !error_) DecodeXmlEscapes(text_);
      if (constants_) {
        if (!has_formula_) EmitConstant();
        return;
      }
      if (has_formula_) EmitFormula();
      XlsxCell cell = MakeCell();
      if (!cell.empty()) {
        if (static_cast<int>(cells_.size()) < column_) cells_.resize(column_);
        cells_[column_ - 1] = std::move(cell);
        row_has_value_ = true;
      }
    } else if (name == "row") {
      if (!row_has_value_) return;
      if (sink_) {
        for (int r = emitted_through_ + 1; r < row_; ++r) (*sink_)(r, {});
        (*sink_)(row_, cells_);
      }
      emitted_through_ = row_;
    }
  }

  void Text(std::string_view text) override {
    if (shape_.open()) {
      if (std::optional<std::string> why = shape_.Text(text)) FailShape(*why);
      if (shape_.in_extension()) return;
    }
    if (in_formula_) {
      if (formula_.size() + text.size() > kMaxCellBytes)
        Fail(CellName(cell_row_, column_), "the formula holds more than 1 MiB of text; refused");
      formula_.append(text);
      return;
    }
    if (!in_value_) return;
    if (text_.size() + text.size() > kMaxCellBytes)
      Fail(CellName(cell_row_, column_), "the cell holds more than 1 MiB of text; refused");
    text_.append(text);
  }

  // After the whole part: shared formulas' cells still waiting for their formula's text.
  void Finish() {
    if (pending_.empty()) return;
    const auto& [index, cells] = *pending_.begin();
    Fail(CellName(cells.front().row, cells.front().column),
         "the cell belongs to shared formula si=\"" + std::to_string(index) +
             "\", whose text no cell of the sheet holds");
  }

 private:
  // A cell's t attribute: "s", "str", "inlineStr", "e", "b", "d"; anything else reads as "n".
  enum class Type { kNumber, kShared, kText, kBoolean, kIsoDate };
  static Type TypeOf(std::string_view t) {
    if (t == "s") return Type::kShared;
    if (t == "str" || t == "inlineStr" || t == "e") return Type::kText;
    if (t == "b") return Type::kBoolean;
    if (t == "d") return Type::kIsoDate;
    return Type::kNumber;
  }

  [[noreturn]] void Fail(const std::string& cell, const std::string& why) const {
    throw FileFormatError(where_ + ", cell " + cell + ": " + why);
  }
  [[noreturn]] void FailShape(const std::string& why) const {
    Fail(CellName(cell_row_, column_),
         why + "; the sheet's part " + part_ + " is damaged or was written by a faulty program");
  }
  [[noreturn]] void FailNotUtf8(std::string_view text) const {
    Fail(CellName(cell_row_, column_),
         NotUtf8("the text", text, FindInvalidUtf8(text)) +
             "; the workbook is damaged or was written by a faulty program");
  }

  void StrictRow(const XmlAttributes& attributes) {
    int row = row_ + 1;
    if (auto r = attributes.Get("r")) {
      row = WholeNumber(*r);
      if (row < 1 || row > kXlsxMaxRow)
        throw FileFormatError(where_ + ", row \"" + ShowText(*r) +
                              "\": the row number is not one of the sheet's rows (1 to 1048576)");
    }
    if (row <= row_)
      Fail(CellName(row, 1), "rows are out of order or outside the sheet (row " +
                                 std::to_string(row) + " after row " + std::to_string(row_) + ")");
    row_ = row;
  }

  void StrictCell(std::optional<std::string_view> r) {
    if (row_ == 0) Fail(r ? ShowText(*r) : "?", "the cell lies outside any row");
    int column = column_ + 1;
    if (r) {
      std::optional<cells::RangeAddress> cell = ParseCellName(*r);
      if (!cell) Fail(ShowText(*r), "the cell reference is not valid");
      if (cell->first_row != row_)
        Fail(ShowText(*r), "the cell lies in row " + std::to_string(row_) + " of the file");
      column = cell->first_column;
    }
    if (column <= column_ || column > kXlsxMaxColumn)
      Fail(CellName(row_, std::min(column, kXlsxMaxColumn)),
           "cells are out of order or outside the sheet");
    column_ = column;
    cell_row_ = row_;
  }

  // t="shared" with si, t="array" with the range it fills (from this cell), t="dataTable"
  // with the range of its results, which the constants leave out as they do an array's.
  void FormulaAttributes(const XmlAttributes& attributes) {
    std::string_view t = attributes.Get("t").value_or("normal");
    auto ref = attributes.Get("ref");
    std::string cell = CellName(cell_row_, column_);
    if (t == "shared") {
      auto si = attributes.Get("si");
      shared_index_ = si ? WholeNumber(*si) : -1;
      if (shared_index_ < 0)
        Fail(cell, "the shared formula's index si=\"" + ShowText(si.value_or("")) +
                       "\" is not a whole number");
    } else if (t == "array" || t == "dataTable") {
      std::optional<cells::RangeAddress> range = ParseRangeName(ref.value_or(""));
      if (t == "dataTable" && !ref) return;
      bool from_cell = range && range->first_row == cell_row_ && range->first_column == column_;
      if (!range || (t == "array" && !from_cell))
        Fail(cell, t == "array"
                       ? "the array formula's range ref=\"" + ShowText(ref.value_or("")) +
                             "\" is not a range that starts at its cell"
                       : "the data table's range ref=\"" + ShowText(*ref) + "\" is not a range");
      if (t == "array") array_range_ = *range;
      if (constants_) filled_.push_back(*range);
    } else if (t != "normal") {
      Fail(cell, "the formula type t=\"" + ShowText(t) +
                     "\" is not one of normal, shared, array and dataTable");
    }
  }

  double Number() const {
    double value = 0;
    const char* first = text_.data();
    const char* last = first + text_.size();
    while (first < last && *first == ' ') ++first;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || !std::isfinite(value))
      Fail(CellName(cell_row_, column_), "\"" + ShowText(text_) + "\" is not a number");
    return value;
  }

  // The text of the shared string the cell's value names; nullptr for "<v/>".
  const std::string* SharedString() const {
    // "<v/>": no string at all, an empty cell to every other reader too.
    if (text_.find_first_not_of(" \t\r\n") == std::string::npos) return nullptr;
    double index = Number();
    if (index < 0 || index >= static_cast<double>(sources_.strings.size()) ||
        index != std::floor(index))
      Fail(CellName(cell_row_, column_), "refers to a shared string that does not exist");
    const std::string& text = sources_.strings[static_cast<size_t>(index)];
    if (!sources_.strings_utf8[static_cast<size_t>(index)]) FailNotUtf8(text);
    return &text;
  }

  bool DynamicArray() {
    if (metadata_.empty()) return false;
    int block = WholeNumber(metadata_);
    if (block >= 1 && !blocks_loaded_) {
      blocks_ = sources_.dynamic_array_blocks();
      blocks_loaded_ = true;
    }
    if (block < 1 || static_cast<size_t>(block) >= blocks_.size())
      Fail(CellName(cell_row_, column_),
           "the cell metadata index cm=\"" + ShowText(metadata_) +
               "\" points to no entry of the workbook's cell metadata");
    return blocks_[block];
  }

  void EmitFormula() {
    if (FindInvalidUtf8(formula_) != std::string_view::npos) FailNotUtf8(formula_);
    XlsxFormulaCell cell;
    cell.row = cell_row_;
    cell.column = column_;
    cell.array_range = array_range_;
    cell.dynamic_array = DynamicArray();
    if (has_value_) {
      if (error_) {
        if (std::optional<cells::Error> error = cells::ErrorFromText(text_)) {
          cell.saved = *error;
        } else {
          cell.saved = text_;
          cell.unnamed_error = true;
        }
      } else if (type_ == Type::kBoolean) {
        cell.saved = cells::Value::Boolean(text_ == "1" || text_ == "true");
      } else if (type_ == Type::kText || type_ == Type::kShared) {
        cell.saved = MakeCell().text;
      } else if (type_ == Type::kNumber && !text_.empty()) {
        cell.saved = Number();
      }
    }
    if (shared_index_ >= 0 && formula_.empty()) {
      auto first = shared_.find(shared_index_);
      if (first == shared_.end()) {  // its text comes with a later cell
        pending_[shared_index_].push_back(std::move(cell));
        return;
      }
      cell.formula = first->second.first;
      cell.shared_from = first->second.second;
      (*formulas_)(cell);
      return;
    }
    cell.formula = formula_;
    (*formulas_)(cell);
    if (shared_index_ < 0) return;
    shared_[shared_index_] = {formula_, CellName(cell_row_, column_)};
    if (auto waiting = pending_.find(shared_index_); waiting != pending_.end()) {
      for (XlsxFormulaCell& before : waiting->second) {
        before.formula = formula_;
        before.shared_from = CellName(cell_row_, column_);
        (*formulas_)(before);
      }
      pending_.erase(waiting);
    }
  }

  void EmitConstant() {
    if (!has_value_) return;
    for (const cells::RangeAddress& range : filled_)
      if (range.Contains(cell_row_, column_)) return;  // an array formula's result
    XlsxConstantCell& cell = constant_;
    cell.row = cell_row_;
    cell.column = column_;
    if (error_) {
      if (!IsErrorValue(text_))
        Fail(CellName(cell_row_, column_),
             "\"" + ShowText(text_) + "\" is not one of Excel's error values");
      if (std::optional<cells::Error> error = cells::ErrorFromText(text_))
        cell.value = *error;
      else
        cell.value = text_;
    } else if (type_ == Type::kBoolean) {
      if (text_ != "0" && text_ != "1" && text_ != "true" && text_ != "false")
        Fail(CellName(cell_row_, column_),
             "\"" + ShowText(text_) + "\" is not a boolean: expected 1 or 0");
      cell.value = cells::Value::Boolean(text_ == "1" || text_ == "true");
    } else if (type_ == Type::kShared) {
      const std::string* text = SharedString();
      if (!text) return;
      cell.value = *text;
    } else if (type_ == Type::kText) {
      if (FindInvalidUtf8(text_) != std::string_view::npos) FailNotUtf8(text_);
      cell.value = text_;
    } else if (type_ == Type::kIsoDate) {
      date::local_seconds when;
      double serial = -1;
      if (ParseIsoDateTime(text_, when)) serial = ToSerial(when, sources_.date1904);
      if (serial < 0)
        Fail(CellName(cell_row_, column_),
             "\"" + ShowText(text_) +
                 "\" is not a date of the workbook's date system: expected yyyy-mm-dd, "
                 "optionally with a time Thh:mm:ss, of a day and a time of day that exist");
      cell.value = serial;
    } else {
      if (text_.empty()) return;
      cell.value = Number();
    }
    cell.rich_value = rich_value_;
    (*constants_)(cell);
  }

  XlsxCell MakeCell() const {
    XlsxCell cell;
    if (!has_value_) return cell;
    if (type_ == Type::kShared) {
      const std::string* text = SharedString();
      if (text && !text->empty()) {
        cell.kind = XlsxCell::Kind::kText;
        cell.text = *text;
      }
    } else if (type_ == Type::kText) {
      if (FindInvalidUtf8(text_) != std::string_view::npos) FailNotUtf8(text_);
      if (!text_.empty()) {
        cell.kind = XlsxCell::Kind::kText;
        cell.text = text_;
      }
    } else if (type_ == Type::kBoolean) {
      cell.kind = XlsxCell::Kind::kNumber;
      cell.number = text_ == "1" || text_ == "true" ? 1 : 0;
    } else if (type_ == Type::kIsoDate) {
      if (!ParseIsoDateTime(text_, cell.when))
        Fail(CellName(cell_row_, column_),
             "\"" + ShowText(text_) +
                 "\" is not a date: expected yyyy-mm-dd, optionally with a time Thh:mm:ss, of "
                 "a day and a time of day that exist");
      cell.kind = XlsxCell::Kind::kDateTime;
    } else if (!text_.empty()) {  // Type::kNumber
      double value = Number();
      const std::vector<bool>& is_date = sources_.xf_is_date;
      if (style_ >= 0 && style_ < static_cast<int>(is_date.size()) && is_date[style_]) {
        if (std::abs(value) > kMaxDateSerial)
          Fail(CellName(cell_row_, column_),
               "the number " + text_ + " is formatted as a date but lies past any calendar year");
        cell.kind = XlsxCell::Kind::kDateTime;
        cell.time_only = value >= 0 && value < 1;
        cell.when = FromSerial(value, sources_.date1904, cell.time_only);
      } else {
        cell.kind = XlsxCell::Kind::kNumber;
        cell.number = value;
      }
    }
    return cell;
  }

  std::string where_;
  std::string part_;
  const SheetSources& sources_;
  const RowSink* sink_;
  const FormulaSink* formulas_;
  const ConstantSink* constants_;
  const bool strict_;

  std::map<int, std::pair<std::string, std::string>> shared_;  // si -> formula, first cell
  std::map<int, std::vector<XlsxFormulaCell>> pending_;        // si -> cells before its text
  std::string formula_;
  bool has_formula_ = false, in_formula_ = false, error_ = false;
  int shared_index_ = -1;
  std::optional<cells::RangeAddress> array_range_;
  std::string metadata_;  // the cell's cm attribute
  bool rich_value_ = false;  // the cell has a vm attribute
  std::vector<bool> blocks_;
  bool blocks_loaded_ = false;
  std::vector<cells::RangeAddress> filled_;  // array formulas' ranges that reach this row or beyond
  XlsxConstantCell constant_;

  int row_ = 0, column_ = 0, cell_row_ = 0, emitted_through_ = 0, style_ = 0;
  Type type_ = Type::kNumber;
  std::string text_;
  bool has_value_ = false, in_value_ = false, in_inline_ = false, in_phonetic_ = false;
  bool row_has_value_ = false;
  std::vector<XlsxCell> cells_;
  CellShape shape_;
};

// The rows' attributes alone, and the sheet's own autoFilter (not a custom view's).
class RowsHandler : public XmlHandler {
 public:
  explicit RowsHandler(std::string where) : where_(std::move(where)) {}
  XlsxHiddenRows result;

  void Start(std::string_view name, const XmlAttributes& attributes) override {
    ++depth_;
    if (name == "autoFilter" && depth_ == 2) {
      auto ref = attributes.Get("ref");
      std::optional<cells::RangeAddress> range =
          ref ? ParseRangeName(*ref) : cells::RangeAddress{1, 1, kXlsxMaxRow, kXlsxMaxColumn};
      if (!range)
        throw FileFormatError(where_ + ": the autofilter's range ref=\"" + ShowText(*ref) +
                              "\" is not a range");
      result.filters.push_back(*range);
    }
    if (name != "row") return;
    int row = row_ + 1;
    if (auto r = attributes.Get("r")) {
      row = WholeNumber(*r);
      if (row < 1 || row > kXlsxMaxRow)
        throw FileFormatError(where_ + ", row \"" + ShowText(*r) +
                              "\": the row number is not one of the sheet's rows (1 to 1048576)");
    }
    if (row <= row_)
      throw FileFormatError(where_ + ", cell " + CellName(row, 1) +
                            ": rows are out of order or outside the sheet (row " +
                            std::to_string(row) + " after row " + std::to_string(row_) + ")");
    row_ = row;
    std::string_view hidden = attributes.Get("hidden").value_or("0");
    if (hidden == "1" || hidden == "true")
      result.rows.push_back(row);
    else if (hidden != "0" && hidden != "false")
      throw FileFormatError(where_ + ", row " + std::to_string(row) + ": hidden=\"" +
                            ShowText(hidden) + "\" is not a boolean: expected 1 or 0");
  }
  void End(std::string_view) override { --depth_; }
  void Text(std::string_view) override {}

 private:
  std::string where_;
  int depth_ = 0, row_ = 0;
};

}  // namespace

void StreamValues(const SheetPart& sheet, const SheetSources& sources,
                  const std::function<void(int, const std::vector<XlsxCell>&)>& on_row) {
  SheetHandler handler(sheet, sources, &on_row);
  ParsePart(sheet.zip, sheet.part, kMaxSheetBytes, handler);
}

void StreamFormulas(const SheetPart& sheet, const SheetSources& sources,
                    const std::function<void(const XlsxFormulaCell&)>& on_cell) {
  SheetHandler handler(sheet, sources, nullptr, &on_cell);
  ParsePart(sheet.zip, sheet.part, kMaxSheetBytes, handler);
  handler.Finish();
}

void StreamConstants(const SheetPart& sheet, const SheetSources& sources,
                     const std::function<void(const XlsxConstantCell&)>& on_cell) {
  SheetHandler handler(sheet, sources, nullptr, nullptr, &on_cell);
  ParsePart(sheet.zip, sheet.part, kMaxSheetBytes, handler);
}

XlsxHiddenRows ReadHiddenRows(const SheetPart& sheet) {
  RowsHandler handler(sheet.where);
  ParsePart(sheet.zip, sheet.part, kMaxSheetBytes, handler);
  return std::move(handler.result);
}

}  // namespace corvatel
