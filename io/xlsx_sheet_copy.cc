#include "io/xlsx_sheet_copy.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "io/utf8.h"
#include "io/xlsx_reference.h"
#include "io/xml_scan.h"
#include "io/zip_archive.h"

namespace corvatel {
namespace {

using Kind = XmlTag::Kind;

int WholeNumber(std::string_view text) {
  int value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A cell's text as an ST_Xstring: a text that spells an escape "_xHHHH_" keeps it by escaping
// its underscore, which Excel reads back as the underscore alone:
// https://learn.microsoft.com/en-us/openspecs/office_standards/ms-oi29500/d34ae755-c53f-4a44-a363-c6dd3ee018a4
void AppendCellText(std::string& out, std::string_view text) {
  size_t from = 0;
  for (size_t at = text.find("_x"); at != std::string_view::npos; at = text.find("_x", at + 1)) {
    if (at + 7 > text.size() || text[at + 6] != '_' ||
        !std::all_of(text.begin() + at + 2, text.begin() + at + 6, IsHex))
      continue;
    AppendXmlText(out, text.substr(from, at - from));
    out += "_x005F_";
    from = at + 1;
  }
  AppendXmlText(out, text.substr(from));
}

// The t attribute a value takes: "" for a number and for nothing.
std::string_view TypeOf(const cells::Value& value, bool formula_result) {
  switch (value.kind()) {
    case cells::Value::Kind::kText:
      return formula_result ? "str" : "inlineStr";
    case cells::Value::Kind::kBoolean:
      return "b";
    case cells::Value::Kind::kError:
      return "e";
    default:
      return "";
  }
}

// What the file holds in a cell, as the scan of its element found it.
struct FileCell {
  size_t begin = 0, end = 0;  // the whole element
  std::string_view type;      // the t attribute, "n" when absent
  bool has_v = false, has_is = false;
  std::string_view v;                 // the <v> element's content, as written
  std::string inline_text;            // the <is> element's text, decoded
  size_t f_begin = 0, f_end = 0;      // the <f> element, if any (f_end > f_begin)
  size_t ext_begin = 0, ext_end = 0;  // the <extLst> element, if any
  bool shared_master = false;         // holds the text of a shared formula others refer to
  bool has_formula() const { return f_end > f_begin; }
};

struct ColumnStyle {
  int first = 0, last = 0, style = 0;
};

class SheetCopier {
 public:
  SheetCopier(const SheetCopyPart& part, std::span<const XlsxValueCell> cells)
      : part_(part), xml_(part.xml), scan_(part.xml, part.part_where), cells_(cells) {}

  std::optional<std::string> Run() {
    out_.reserve(xml_.size() + xml_.size() / 8);
    XmlTag tag;
    int depth = 0;
    bool in_cols = false;
    for (;;) {
      if (!scan_.Next(tag)) {
        // A chart sheet has no cells: it is left as it is unless cells are given for it.
        if (!HasValuesBefore(INT_MAX)) return std::nullopt;
        Fail(xml_.size(), "the sheet has no <sheetData>, so no cells to write");
      }
      if (tag.kind == Kind::kEnd) {
        if (--depth == 1) in_cols = false;
        continue;
      }
      if (!tag.is_element()) continue;
      if (depth == 1 && tag.local == "sheetData") break;
      if (depth == 1 && tag.local == "dimension")
        if (const XmlAttributeSpan* ref = tag.Find("ref")) dimension_ = *ref;
      if (depth == 1 && tag.local == "cols") in_cols = tag.kind == Kind::kStart;
      if (in_cols && depth == 2 && tag.local == "col") ReadColumnStyle(tag);
      if (tag.kind == Kind::kStart) ++depth;
    }
    prefix_ = tag.prefix;
    if (tag.kind == Kind::kEmpty) {
      if (HasValuesBefore(INT_MAX)) {
        Keep(tag.end - 2);
        Skip(tag.end);
        out_ += '>';
        NewRowsBefore(INT_MAX, tag.end);
        Close("", tag.name);
      }
    } else {
      SheetData();
    }
    if (!changed_) return std::nullopt;
    Keep(xml_.size());
    WidenDimension();
    return std::move(out_);
  }

 private:
  // The output is the input with edits: bytes up to `copied_` are accounted for, the rest are
  // appended as they are when the next edit comes, in one piece.
  void Keep(size_t until) {
    out_.append(xml_.substr(copied_, until - copied_));
    copied_ = until;
  }
  void Skip(size_t until) {
    copied_ = until;
    changed_ = true;
  }

  [[noreturn]] void Fail(size_t at, const std::string& why) const { scan_.Fail(at, why); }
  [[noreturn]] void FailCell(int row, int column, const std::string& why) const {
    throw FileFormatError(part_.where + ", cell " + CellName(row, column) + ": " + why);
  }
  void RequireSpace(size_t from, size_t to) const {
    for (size_t at = from; at < to; ++at)
      if (!IsXmlSpace(xml_[at])) Fail(at, "text where the sheet's cells should be");
  }
  [[noreturn]] void Unknown(const XmlTag& tag, const char* inside) const {
    std::string_view markup = xml_.substr(tag.begin, std::min<size_t>(tag.end - tag.begin, 60));
    Fail(tag.begin, ShowText(markup) + " inside <" + inside + ">, which the copy does not know");
  }

  void ReadColumnStyle(const XmlTag& col) {
    const XmlAttributeSpan* min = col.Find("min");
    const XmlAttributeSpan* max = col.Find("max");
    const XmlAttributeSpan* style = col.Find("style");
    if (!min || !max || !style) return;
    ColumnStyle c{WholeNumber(min->value), WholeNumber(max->value), WholeNumber(style->value)};
    if (c.first >= 1 && c.last >= c.first && c.style > 0) column_styles_.push_back(c);
  }

  void SheetData() {
    XmlTag tag;
    for (size_t from = scan_.position(); scan_.Next(tag); from = scan_.position()) {
      RequireSpace(from, tag.begin);
      if (tag.kind == Kind::kComment || tag.kind == Kind::kInstruction) continue;
      if (tag.is_element() && tag.local == "row") {
        Row(tag);
      } else if (tag.kind == Kind::kEnd && tag.local == "sheetData") {
        NewRowsBefore(INT_MAX, tag.begin);
        return;
      } else {
        Unknown(tag, "sheetData");
      }
    }
    Fail(xml_.size(), "<sheetData> never ends");
  }

  bool HasValuesBefore(int row) const {
    for (size_t k = next_; k < cells_.size() && cells_[k].row < row; ++k)
      if (!cells_[k].value.is_empty()) return true;
    return false;
  }
  bool HasValuesInRow(int row) const {
    for (size_t k = next_; k < cells_.size() && cells_[k].row == row; ++k)
      if (!cells_[k].value.is_empty()) return true;
    return false;
  }

  // New rows for the cells before `row` that have values, written at `at`.
  void NewRowsBefore(int row, size_t at) {
    while (next_ < cells_.size() && cells_[next_].row < row) {
      int r = cells_[next_].row;
      if (!HasValuesInRow(r)) {
        while (next_ < cells_.size() && cells_[next_].row == r) ++next_;
        continue;
      }
      Keep(at);
      changed_ = true;
      Open(prefix_, "row r=\"" + std::to_string(r) + "\"");
      row_ = r;
      row_style_ = 0;
      NewCellsBefore(INT_MAX, at);
      Close(prefix_, "row");
    }
  }

  void Row(const XmlTag& tag) {
    int row = file_row_ + 1;
    if (const XmlAttributeSpan* r = tag.Find("r")) {
      row = WholeNumber(r->value);
      if (row < 1 || row > kXlsxMaxRow)
        Fail(r->value_begin, "the row number \"" + ShowText(r->value) +
                                 "\" is not one of the sheet's rows (1 to 1048576)");
    }
    if (row <= file_row_)
      Fail(tag.begin, "rows are out of order (row " + std::to_string(row) + " after row " +
                          std::to_string(file_row_) + ")");
    NewRowsBefore(row, tag.begin);
    file_row_ = row_ = row;
    file_column_ = 0;
    row_style_ = 0;
    const XmlAttributeSpan* custom = tag.Find("customFormat");
    if (const XmlAttributeSpan* s = tag.Find("s");
        s && custom && (custom->value == "1" || custom->value == "true"))
      row_style_ = std::max(WholeNumber(s->value), 0);
    std::erase_if(arrays_, [&](const cells::RangeAddress& range) { return range.last_row < row; });
    WidenSpans(tag);
    if (tag.kind == Kind::kEmpty) {
      if (!HasValuesInRow(row)) {
        while (next_ < cells_.size() && cells_[next_].row == row) ++next_;
        return;
      }
      Keep(tag.end - 2);
      Skip(tag.end);
      out_ += '>';
      NewCellsBefore(INT_MAX, tag.end);
      Close("", tag.name);
      return;
    }
    XmlTag& child = row_child_;
    for (size_t from = scan_.position(); scan_.Next(child); from = scan_.position()) {
      RequireSpace(from, child.begin);
      if (child.kind == Kind::kComment || child.kind == Kind::kInstruction) continue;
      if (child.is_element() && child.local == "c") {
        Cell(child);
      } else if (child.is_element() && child.local == "extLst") {
        NewCellsBefore(INT_MAX, child.begin);
        if (child.kind == Kind::kStart) scan_.SkipElement(child);
      } else if (child.kind == Kind::kEnd && child.local == "row") {
        NewCellsBefore(INT_MAX, child.begin);
        return;
      } else {
        Unknown(child, "row");
      }
    }
    Fail(tag.begin, "the row never ends");
  }

  // spans="1:18" is a hint of the columns a row's cells take; a new cell beyond them widens it.
  void WidenSpans(const XmlTag& tag) {
    const XmlAttributeSpan* spans = tag.Find("spans");
    if (!spans) return;
    int first = INT_MAX, last = 0;
    for (size_t k = next_; k < cells_.size() && cells_[k].row == row_; ++k) {
      if (cells_[k].value.is_empty()) continue;
      first = std::min(first, cells_[k].column);
      last = std::max(last, cells_[k].column);
    }
    std::string_view text = spans->value;
    size_t colon = text.find(':'), last_colon = text.rfind(':');
    int from = WholeNumber(text.substr(0, colon));
    int to = last_colon == std::string_view::npos ? -1 : WholeNumber(text.substr(last_colon + 1));
    if (from < 1 || to < from || (first >= from && last <= to)) return;
    Keep(spans->value_begin);
    Skip(spans->value_begin + spans->value.size());
    out_ += std::to_string(std::min(from, first)) + ":" + std::to_string(std::max(to, last));
  }

  // The set's cells of the current row before `column`, written at `at`.
  void NewCellsBefore(int column, size_t at) {
    for (; next_ < cells_.size() && cells_[next_].row == row_ && cells_[next_].column < column;
         ++next_) {
      const XlsxValueCell& cell = cells_[next_];
      if (cell.value.is_empty()) continue;
      Keep(at);
      changed_ = true;
      bool in_array = InArray(cell.row, cell.column);
      std::string_view type = TypeOf(cell.value, in_array);
      out_ += '<';
      out_ += prefix_;
      out_ += "c r=\"";
      out_ += CellName(cell.row, cell.column);
      out_ += '"';
      if (int style = NewCellStyle(cell.column); style > 0)
        out_ += " s=\"" + std::to_string(style) + "\"";
      AppendType(type);
      out_ += '>';
      AppendValue(cell.value, in_array, prefix_);
      Close(prefix_, "c");
      if (!added_) added_ = cells::RangeAddress{cell.row, cell.column, cell.row, cell.column};
      added_->first_column = std::min(added_->first_column, cell.column);
      added_->last_row = std::max(added_->last_row, cell.row);
      added_->last_column = std::max(added_->last_column, cell.column);
    }
  }

  // A value typed into a cell the file lacks takes the row's format, else the column's, as
  // in the spreadsheet.
  int NewCellStyle(int column) const {
    if (row_style_ > 0) return row_style_;
    for (const ColumnStyle& c : column_styles_)
      if (column >= c.first && column <= c.last) return c.style;
    return 0;
  }

  bool InArray(int row, int column) const {
    for (const cells::RangeAddress& range : arrays_)
      if (range.Contains(row, column) && !(range.first_row == row && range.first_column == column))
        return true;
    return false;
  }

  void Open(std::string_view prefix, std::string_view name) {
    out_ += '<';
    out_ += prefix;
    out_ += name;
    out_ += '>';
  }
  void Close(std::string_view prefix, std::string_view name) {
    out_ += "</";
    out_ += prefix;
    out_ += name;
    out_ += '>';
  }
  void AppendType(std::string_view type) {
    if (type.empty()) return;
    out_ += " t=\"";
    out_ += type;
    out_ += '"';
  }

  void AppendValue(const cells::Value& value, bool formula_result, std::string_view prefix) {
    switch (value.kind()) {
      case cells::Value::Kind::kNumber: {
        char text[32];
        auto result = std::to_chars(text, text + sizeof text, value.number());
        Open(prefix, "v");
        out_.append(text, result.ptr);
        Close(prefix, "v");
        break;
      }
      case cells::Value::Kind::kText: {
        const std::string& text = value.text();
        if (formula_result) {
          Open(prefix, "v");
          AppendCellText(out_, text);
          Close(prefix, "v");
          break;
        }
        bool preserve = !text.empty() && (IsXmlSpace(text.front()) || IsXmlSpace(text.back()));
        Open(prefix, "is");
        Open(prefix, preserve ? "t xml:space=\"preserve\"" : "t");
        AppendCellText(out_, text);
        Close(prefix, "t");
        Close(prefix, "is");
        break;
      }
      case cells::Value::Kind::kBoolean:
        Open(prefix, "v");
        out_ += value.boolean() ? '1' : '0';
        Close(prefix, "v");
        break;
      case cells::Value::Kind::kError:
        Open(prefix, "v");
        out_ += cells::ErrorText(value.error());
        Close(prefix, "v");
        break;
      case cells::Value::Kind::kEmpty:
        break;
    }
  }

  void Cell(const XmlTag& tag) {
    int column = file_column_ + 1;
    if (const XmlAttributeSpan* r = tag.Find("r")) {
      std::optional<cells::RangeAddress> cell = ParseCellName(r->value);
      if (!cell)
        Fail(r->value_begin, "the cell reference \"" + ShowText(r->value) + "\" is not valid");
      if (cell->first_row != file_row_)
        Fail(r->value_begin, "the cell " + ShowText(r->value) + " lies in row " +
                                 std::to_string(file_row_) + " of the file");
      column = cell->first_column;
    }
    if (column <= file_column_ || column > kXlsxMaxColumn)
      Fail(tag.begin, "cells are out of order or outside the sheet (column " +
                          std::to_string(column) + " after column " + std::to_string(file_column_) +
                          ")");
    file_column_ = column;
    NewCellsBefore(column, tag.begin);
    const XlsxValueCell* given = nullptr;
    if (next_ < cells_.size() && cells_[next_].row == row_ && cells_[next_].column == column)
      given = &cells_[next_++];
    static const cells::Value kEmpty;
    const cells::Value& value = given ? given->value : kEmpty;

    FileCell cell = ReadCell(tag);
    bool drops_formula = given && given->replaces_formula && cell.has_formula();
    bool in_array = InArray(row_, column);
    if (given && given->replaces_formula && in_array)
      FailCell(row_, column,
               "the cell lies in an array formula's range, which cannot hold a "
               "constant in part");
    if (drops_formula && cell.shared_master)
      FailCell(row_, column,
               "the cell holds the text of a shared formula other cells refer to; "
               "the copy cannot write a constant over it");
    bool formula_result = (cell.has_formula() && !drops_formula) || in_array;
    if (!drops_formula && Holds(cell, value)) return;
    Rewrite(tag, cell, value, formula_result, drops_formula);
  }

  FileCell ReadCell(const XmlTag& tag) {
    FileCell cell;
    cell.begin = tag.begin;
    cell.end = tag.end;
    const XmlAttributeSpan* t = tag.Find("t");
    cell.type = t ? t->value : "n";
    if (tag.kind == Kind::kEmpty) return cell;
    XmlTag& child = cell_child_;
    for (size_t from = scan_.position(); scan_.Next(child); from = scan_.position()) {
      RequireSpace(from, child.begin);
      if (child.kind == Kind::kComment || child.kind == Kind::kInstruction) continue;
      if (child.kind == Kind::kEnd && child.local == "c") {
        cell.end = child.end;
        return cell;
      }
      if (!child.is_element()) Unknown(child, "c");
      if (child.local == "f") {
        cell.f_begin = child.begin;
        std::string_view text = TextOnly(child);
        cell.f_end = scan_.position();
        Formula(child, text, cell);
      } else if (child.local == "v") {
        cell.has_v = true;
        cell.v = TextOnly(child);
      } else if (child.local == "is") {
        cell.has_is = true;
        if (child.kind == Kind::kStart) InlineText(child, cell.inline_text);
      } else if (child.local == "extLst" && child.kind == Kind::kStart) {
        cell.ext_begin = child.begin;
        cell.ext_end = scan_.SkipElement(child);
      } else {
        Unknown(child, "c");
      }
    }
    Fail(tag.begin, "the cell never ends");
  }

  // The content of an element that holds text alone (<f>, <v>), as written; the scan moves
  // past its end tag.
  std::string_view TextOnly(const XmlTag& element) {
    if (element.kind == Kind::kEmpty) return {};
    XmlTag& end = scratch_;
    if (!scan_.Next(end) || end.kind != Kind::kEnd || end.name != element.name)
      Fail(element.begin, "<" + std::string(element.name) + "> holds more than text");
    return xml_.substr(element.end, end.begin - element.end);
  }

  void Formula(const XmlTag& f, std::string_view text, FileCell& cell) {
    const XmlAttributeSpan* t = f.Find("t");
    std::string_view type = t ? t->value : "normal";
    const XmlAttributeSpan* ref = f.Find("ref");
    if (type == "shared") {
      cell.shared_master = ref || !Trimmed(text).empty();
    } else if ((type == "array" || type == "dataTable") && ref) {
      std::optional<cells::RangeAddress> range = ParseRangeName(ref->value);
      if (!range)
        Fail(ref->value_begin,
             "the formula's range ref=\"" + ShowText(ref->value) + "\" is not a range");
      arrays_.push_back(*range);
    }
  }

  // The text of an inline string: its <t> elements' text, leaving out phonetic runs (<rPh>).
  void InlineText(const XmlTag& is, std::string& text) {
    XmlTag& tag = scratch_;
    int phonetic = 0;
    bool in_t = false;
    size_t t_from = 0;
    std::string piece;
    int depth = 1;
    while (scan_.Next(tag)) {
      if (tag.kind == Kind::kStart) {
        ++depth;
        if (tag.local == "rPh") ++phonetic;
        if (tag.local == "t" && phonetic == 0) {
          in_t = true;
          t_from = tag.end;
        }
      } else if (tag.kind == Kind::kEnd) {
        if (tag.local == "rPh") --phonetic;
        if (tag.local == "t" && in_t) {
          if (!DecodeXmlText(xml_.substr(t_from, tag.begin - t_from), piece))
            Fail(t_from, "an entity in the inline string that XML does not define");
          text += piece;
          in_t = false;
        }
        if (--depth == 0) return;
      } else if (tag.kind == Kind::kCData) {
        Fail(tag.begin, "a CDATA section in an inline string, which the copy does not read");
      }
    }
    Fail(is.begin, "the inline string never ends");
  }

  bool Holds(const FileCell& cell, const cells::Value& value) {
    std::string_view type = cell.type;
    std::string_view v = Trimmed(cell.v);
    switch (value.kind()) {
      case cells::Value::Kind::kEmpty:
        if (!cell.has_v && !cell.has_is) return true;
        return (type == "n" || type == "s") && cell.has_v && v.empty();
      case cells::Value::Kind::kNumber: {
        if (type != "n" || v.empty()) return false;
        double number = 0;
        auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), number);
        return error == std::errc() && end == v.data() + v.size() &&
               number == value.number();
      }
      case cells::Value::Kind::kText: {
        const std::string& text = value.text();
        if (type == "inlineStr") return cell.has_is && cell.inline_text == text;
        if (type == "str") return cell.has_v && DecodeXmlText(cell.v, decoded_) && decoded_ == text;
        if (type != "s" || v.empty()) return false;
        const std::vector<std::string>& strings = part_.shared_strings();
        int index = WholeNumber(v);
        if (index < 0 || index >= static_cast<int>(strings.size()))
          FailCell(row_, file_column_, "refers to a shared string that does not exist");
        return strings[index] == text;
      }
      case cells::Value::Kind::kBoolean:
        return type == "b" &&
               (value.boolean() ? v == "1" || v == "true" : v == "0" || v == "false");
      case cells::Value::Kind::kError:
        return type == "e" && v == cells::ErrorText(value.error());
    }
    return false;
  }

  // The cell's element made again around the new value: its attributes as they are (the type
  // changed when the value's type did; the rich value's index vm, which describes the old
  // value, left out), its formula and extensions as they are.
  void Rewrite(const XmlTag& tag, const FileCell& cell, const cells::Value& value, bool formula_result,
               bool drops_formula) {
    Keep(cell.begin);
    Skip(cell.end);
    std::string_view type = TypeOf(value, formula_result);
    std::string_view old_type = cell.type == "n" ? "" : cell.type;
    out_ += "<";
    out_ += tag.name;
    for (const XmlAttributeSpan& a : tag.attributes) {
      if ((a.name == "t" && type != old_type) || a.name == "vm" ||
          (drops_formula && a.name == "cm"))
        continue;
      out_.append(xml_.substr(a.begin, a.end - a.begin));
    }
    if (type != old_type) AppendType(type);
    bool keeps_formula = cell.has_formula() && !drops_formula;
    if (!keeps_formula && value.is_empty() && cell.ext_end == 0) {
      out_ += "/>";
      return;
    }
    out_ += ">";
    if (keeps_formula) out_.append(xml_.substr(cell.f_begin, cell.f_end - cell.f_begin));
    AppendValue(value, formula_result, tag.prefix);
    if (cell.ext_end > 0) out_.append(xml_.substr(cell.ext_begin, cell.ext_end - cell.ext_begin));
    Close("", tag.name);
  }

  // The dimension grows to take in the new cells; the header before <sheetData> is copied as
  // it is, so the attribute lies at the same offset in the output.
  void WidenDimension() {
    if (!dimension_ || !added_) return;
    std::optional<cells::RangeAddress> range = ParseRangeName(dimension_->value);
    if (!range)
      Fail(dimension_->value_begin,
           "the sheet's dimension \"" + ShowText(dimension_->value) + "\" is not a range");
    cells::RangeAddress widened{std::min(range->first_row, added_->first_row),
                      std::min(range->first_column, added_->first_column),
                      std::max(range->last_row, added_->last_row),
                      std::max(range->last_column, added_->last_column)};
    if (widened == *range) return;
    out_.replace(dimension_->value_begin, dimension_->value.size(), RangeName(widened));
  }

  const SheetCopyPart& part_;
  std::string_view xml_;
  XmlScanner scan_;
  std::span<const XlsxValueCell> cells_;
  size_t next_ = 0;  // the first of cells_ not yet written

  std::string out_;
  size_t copied_ = 0;
  bool changed_ = false;

  std::string_view prefix_;  // of the sheet's elements: "" or "x:"
  std::optional<XmlAttributeSpan> dimension_;
  std::vector<ColumnStyle> column_styles_;
  std::optional<cells::RangeAddress> added_;  // the new cells' range

  int file_row_ = 0, file_column_ = 0;  // the last row and cell of the file met
  int row_ = 0;                         // the row being written
  int row_style_ = 0;
  std::vector<cells::RangeAddress> arrays_;  // array formulas' ranges that reach this row or beyond
  std::string decoded_;
  XmlTag row_child_, cell_child_, scratch_;  // kept, so that their attributes' room is too
};

}  // namespace

std::optional<std::string> CopySheetValues(const SheetCopyPart& part,
                                           std::span<const XlsxValueCell> cells) {
  return SheetCopier(part, cells).Run();
}

}  // namespace corvatel
