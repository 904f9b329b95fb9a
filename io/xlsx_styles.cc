#include "io/xlsx_styles.h"

#include <cstring>
#include <map>
#include <optional>

#include "io/utf8.h"
#include "io/xlsx_package.h"
#include "io/xlsx_reference.h"
#include "io/xml_parse.h"

namespace corvatel {
namespace {

// True when a number format code shows a date or a time: it holds d, m, y, h or s outside
// quoted text, escapes and bracketed colours or conditions ([h] and [mm] still count).
bool IsDateFormat(std::string_view code) {
  bool in_quotes = false;
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (in_quotes) {
      in_quotes = c != '"';
      continue;
    }
    if (c == '"') {
      in_quotes = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is literal or padding
    } else if (c == '[') {
      size_t close = code.find(']', i);
      if (close == std::string_view::npos) return false;
      std::string_view inside = code.substr(i + 1, close - i - 1);
      bool elapsed =
          !inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos;
      if (elapsed) return true;
      i = close;
    } else if (std::strchr("dDmMyYhHsS", c)) {
      return true;
    }
  }
  return false;
}

bool IsBuiltInDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58);
}

// numFmts come before cellXfs in the part.
class StylesHandler : public XmlHandler {
 public:
  CellStyles styles;
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "numFmt") {
      auto code = attributes.Get("formatCode");
      int id = attributes.GetInt("numFmtId", -1);
      if (id >= 0 && code) custom_[id] = std::string(*code);
    } else if (name == "cellXfs") {
      in_cell_xfs_ = true;
    } else if (name == "xf" && in_cell_xfs_) {
      int id = attributes.GetInt("numFmtId", 0);
      auto custom = custom_.find(id);
      bool is_custom = custom != custom_.end();
      styles.formats.push_back({id, is_custom ? custom->second : BuiltInFormatCode(id)});
      styles.is_date.push_back(IsBuiltInDateFormat(id) ||
                               (is_custom && IsDateFormat(custom->second)));
    }
  }
  void End(std::string_view name) override {
    if (name == "cellXfs") in_cell_xfs_ = false;
  }
  void Text(std::string_view) override {}

 private:
  std::map<int, std::string> custom_;
  bool in_cell_xfs_ = false;
};

// The rows' and cells' references and the cells' s attributes alone.
class CellStyleHandler : public XmlHandler {
 public:
  CellStyleHandler(const SheetPart& sheet, size_t style_count,
                   const std::function<void(int, int, int)>& on_cell)
      : sheet_(sheet), style_count_(style_count), on_cell_(on_cell) {}

  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "row") {
      row_ = attributes.GetInt("r", row_ + 1);
      column_ = 0;
    } else if (name == "c") {
      std::optional<std::string_view> r = attributes.Get("r");
      std::optional<cells::RangeAddress> cell = r ? ParseCellName(*r) : std::nullopt;
      if (r && !cell)
        throw FileFormatError(sheet_.where + ", cell " + ShowText(*r) +
                              ": the cell reference is not valid");
      if (cell) row_ = cell->first_row;
      column_ = cell ? cell->first_column : column_ + 1;
      int style = attributes.GetInt("s", 0);
      if (style == 0) return;
      if (style < 0 || static_cast<size_t>(style) >= style_count_)
        throw FileFormatError(sheet_.where + ", cell " + CellName(row_, column_) +
                              ": its style s=\"" + std::to_string(style) +
                              "\" is not one of the workbook's " + std::to_string(style_count_) +
                              " cell styles");
      on_cell_(row_, column_, style);
    }
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}

 private:
  const SheetPart& sheet_;
  size_t style_count_;
  const std::function<void(int, int, int)>& on_cell_;
  int row_ = 0, column_ = 0;
};

}  // namespace

CellStyles ReadStyles(const ZipArchive& zip, const std::string& part) {
  StylesHandler handler;
  ParsePart(zip, part, kMaxPartBytes, handler);
  return std::move(handler.styles);
}

// https://learn.microsoft.com/en-us/dotnet/api/documentformat.openxml.spreadsheet.numberingformat
// quotes the list.
std::string BuiltInFormatCode(int id) {
  static const std::map<int, std::string> kCodes = {
      {0, "General"},
      {1, "0"},
      {2, "0.00"},
      {3, "#,##0"},
      {4, "#,##0.00"},
      {9, "0%"},
      {10, "0.00%"},
      {11, "0.00E+00"},
      {12, "# ?/?"},
      {13, "# \?\?/\?\?"},
      {14, "mm-dd-yy"},
      {15, "d-mmm-yy"},
      {16, "d-mmm"},
      {17, "mmm-yy"},
      {18, "h:mm AM/PM"},
      {19, "h:mm:ss AM/PM"},
      {20, "h:mm"},
      {21, "h:mm:ss"},
      {22, "m/d/yy h:mm"},
      {37, "#,##0 ;(#,##0)"},
      {38, "#,##0 ;[Red](#,##0)"},
      {39, "#,##0.00;(#,##0.00)"},
      {40, "#,##0.00;[Red](#,##0.00)"},
      {45, "mm:ss"},
      {46, "[h]:mm:ss"},
      {47, "mmss.0"},
      {48, "##0.0E+0"},
      {49, "@"},
  };
  auto it = kCodes.find(id);
  return it == kCodes.end() ? "" : it->second;
}

void StreamCellStyles(const SheetPart& sheet, size_t style_count,
                      const std::function<void(int row, int column, int style)>& on_cell) {
  CellStyleHandler handler(sheet, style_count, on_cell);
  ParsePart(sheet.zip, sheet.part, kMaxSheetBytes, handler);
}

}  // namespace corvatel
