#include "io/xlsx_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <set>

#include "io/sheet_name.h"
#include "io/utf8.h"
#include "io/xml_parse.h"

namespace corvatel {
namespace {

// Ceilings on what a part may inflate to; real workbooks stay far below them.
constexpr size_t kMaxSheetBytes = size_t{2} << 30;
constexpr size_t kMaxPartBytes = size_t{512} << 20;
constexpr size_t kMaxCellBytes = size_t{1} << 20;
// Date serials beyond this many days from 1900 lie past the years date arithmetic holds.
constexpr double kMaxDateSerial = 1e7;

std::string Where(const ZipArchive& zip, const std::string& part) {
  return zip.file().string() + ", part " + part;
}

// A part too large for the memory left is refused like a damaged one, naming the file.
void ParsePart(const ZipArchive& zip, const std::string& part, size_t limit, XmlHandler& handler) {
  try {
    PartContent content = zip.Read(part, limit);
    ParseXml(content.view(), handler, Where(zip, part));
  } catch (const std::bad_alloc&) {
    throw FileFormatError(Where(zip, part) +
                          ": there is not enough memory to read it; the workbook is too large "
                          "for this computer, or damaged");
  }
}

// "the text \"L\\xC3(\" is not UTF-8 text (at its byte 2, \\xC3)": invalid bytes escaped.
std::string NotUtf8(std::string_view what, std::string_view text, size_t bad) {
  return std::string(what) + " \"" + ShowText(text, bad) + "\" is not UTF-8 text (at its byte " +
         std::to_string(bad + 1) + ", " + ShowText(text.substr(bad, 1)) + ")";
}

// Sheet and part names reach messages, and name parts of the zip.
void RequireUtf8Name(const std::filesystem::path& file, std::string_view what,
                     std::string_view name) {
  if (size_t bad = FindInvalidUtf8(name); bad != std::string_view::npos)
    throw FileFormatError(file.string() + ": the workbook is damaged: " + NotUtf8(what, name, bad));
}

// "xl/" + "worksheets/sheet1.xml", "/xl/x.xml" -> "xl/x.xml", "xl/" + "../a.xml" -> "a.xml".
std::string ResolvePart(const std::string& folder, const std::string& target) {
  std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    std::string piece = joined.substr(start, slash - start);
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    start = slash + 1;
  }
  std::string resolved;
  for (const std::string& piece : parts) resolved += (resolved.empty() ? "" : "/") + piece;
  return resolved;
}

std::string FolderOf(const std::string& part) {
  size_t slash = part.rfind('/');
  return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

std::string RelsOf(const std::string& part) {
  return FolderOf(part) + "_rels/" + part.substr(FolderOf(part).size()) + ".rels";
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

struct Relationship {
  std::string id, type, target;
};

class RelsHandler : public XmlHandler {
 public:
  std::vector<Relationship> relationships;
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name != "Relationship") return;
    auto id = attributes.Get("Id");
    auto type = attributes.Get("Type");
    auto target = attributes.Get("Target");
    if (id && target)
      relationships.push_back(
          {std::string(*id), std::string(type.value_or("")), std::string(*target)});
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}
};

struct SheetEntry {
  std::string name;
  std::string rel_id;
  std::string part;
};

class WorkbookHandler : public XmlHandler {
 public:
  std::vector<SheetEntry> sheets;
  bool date1904 = false;
  XlsxCalcSettings calc;
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    auto flag = [&](const char* attribute, bool otherwise) {
      auto value = attributes.Get(attribute);
      if (!value) return otherwise;
      return *value == "1" || *value == "true";
    };
    if (name == "workbookPr") {
      date1904 = flag("date1904", false);
    } else if (name == "calcPr") {
      calc.iterate = flag("iterate", false);
      calc.iterate_count = attributes.GetInt("iterateCount", 100);
      if (auto delta = attributes.Get("iterateDelta")) {
        double value = 0;
        auto [end, error] = std::from_chars(delta->data(), delta->data() + delta->size(), value);
        if (error == std::errc() && end == delta->data() + delta->size())
          calc.iterate_delta = value;
      }
      calc.full_precision = flag("fullPrecision", true);
    } else if (name == "sheet") {
      auto sheet_name = attributes.Get("name");
      auto id = attributes.Get("id");
      if (sheet_name && id) sheets.push_back({std::string(*sheet_name), std::string(*id), ""});
    }
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}
};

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

class StylesHandler : public XmlHandler {
 public:
  std::vector<bool> xf_is_date;
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "numFmt") {
      auto code = attributes.Get("formatCode");
      int id = attributes.GetInt("numFmtId", -1);
      if (id >= 0 && code && IsDateFormat(*code)) custom_dates_.insert(id);
    } else if (name == "cellXfs") {
      in_cell_xfs_ = true;
    } else if (name == "xf" && in_cell_xfs_) {
      int format = attributes.GetInt("numFmtId", 0);
      xf_is_date.push_back(IsBuiltInDateFormat(format) || custom_dates_.count(format) > 0);
    }
  }
  void End(std::string_view name) override {
    if (name == "cellXfs") in_cell_xfs_ = false;
  }
  void Text(std::string_view) override {}

 private:
  std::set<int> custom_dates_;
  bool in_cell_xfs_ = false;
};

class SharedStringsHandler : public XmlHandler {
 public:
  explicit SharedStringsHandler(std::string where) : where_(std::move(where)) {}
  std::vector<std::string> strings;
  std::vector<bool> utf8;  // per string: whether it is UTF-8 text
  void Start(std::string_view name, const XmlAttributes&) override {
    if (name == "si") {
      in_si_ = true;
      current_.clear();
    } else if (name == "rPh") {
      in_phonetic_ = true;
    } else if (name == "t" && in_si_ && !in_phonetic_) {
      in_t_ = true;
    }
  }
  void End(std::string_view name) override {
    if (name == "si") {
      utf8.push_back(FindInvalidUtf8(current_) == std::string_view::npos);
      strings.push_back(current_);
      in_si_ = false;
    } else if (name == "rPh") {
      in_phonetic_ = false;
    } else if (name == "t") {
      in_t_ = false;
    }
  }
  void Text(std::string_view text) override {
    if (!in_t_) return;
    if (current_.size() + text.size() > kMaxCellBytes)
      throw FileFormatError(where_ + ": shared string " + std::to_string(strings.size()) +
                            " is longer than 1 MiB; refused");
    current_.append(text);
  }

 private:
  std::string where_;
  std::string current_;
  bool in_si_ = false, in_t_ = false, in_phonetic_ = false;
};

date::local_seconds FromSerial(double serial, bool date1904, bool time_only) {
  if (time_only)
    ;  // a time of day keeps no date, whatever the date system
  else if (date1904)
    serial += 1462;
  else if (serial > 0 && serial < 60)
    serial += 1;  // serials before the 1900 system's phantom 29 February
  auto seconds = std::chrono::seconds(std::llround(serial * 86400.0));
  return date::local_days{date::year{1899} / 12 / 30} + seconds;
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

std::string CellName(int row, int column) {
  std::string letters;
  for (int c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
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

class SheetHandler : public XmlHandler {
 public:
  using RowSink = std::function<void(int, const std::vector<XlsxCell>&)>;
  using FormulaSink = std::function<void(const XlsxFormulaCell&)>;
  SheetHandler(std::string where, const std::vector<std::string>& strings,
               const std::vector<bool>& strings_utf8, const std::vector<bool>& xf_is_date,
               bool date1904, const RowSink& sink, const FormulaSink* formulas = nullptr)
      : where_(std::move(where)),
        strings_(strings),
        strings_utf8_(strings_utf8),
        xf_is_date_(xf_is_date),
        date1904_(date1904),
        sink_(sink),
        formulas_(formulas) {}

  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "row") {
      row_ = attributes.GetInt("r", row_ + 1);
      if (row_ <= emitted_through_ || row_ < 1 || row_ > 1048576)
        Fail(CellName(std::max(row_, 1), 1), "rows are out of order or outside the sheet");
      column_ = 0;
      cells_.clear();
      row_has_value_ = false;
    } else if (name == "c") {
      auto r = attributes.Get("r");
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
      type_ = TypeOf(attributes.Get("t").value_or("n"));
      error_ = attributes.Get("t").value_or("n") == "e";
      style_ = attributes.GetInt("s", 0);
      text_.clear();
      has_value_ = false;
      has_formula_ = false;
      formula_.clear();
      shared_index_ = -1;
    } else if (name == "f" && formulas_) {
      has_formula_ = true;
      in_formula_ = true;
      if (attributes.Get("t").value_or("normal") == "shared")
        shared_index_ = attributes.GetInt("si", -1);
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
    if (name == "v" || name == "t") {
      in_value_ = false;
    } else if (name == "f") {
      in_formula_ = false;
    } else if (name == "is") {
      in_inline_ = false;
    } else if (name == "rPh") {
      in_phonetic_ = false;
    } else if (name == "c") {
      if (has_formula_) EmitFormula();
      XlsxCell cell = MakeCell();
      if (!cell.empty()) {
        if (static_cast<int>(cells_.size()) < column_) cells_.resize(column_);
        cells_[column_ - 1] = std::move(cell);
        row_has_value_ = true;
      }
    } else if (name == "row") {
      if (!row_has_value_) return;
      for (int r = emitted_through_ + 1; r < row_; ++r) sink_(r, {});
      sink_(row_, cells_);
      emitted_through_ = row_;
    }
  }

  void Text(std::string_view text) override {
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
  [[noreturn]] void FailNotUtf8(std::string_view text) const {
    Fail(CellName(cell_row_, column_),
         NotUtf8("the text", text, FindInvalidUtf8(text)) +
             "; the workbook is damaged or was written by a faulty program");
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

  void EmitFormula() {
    XlsxFormulaCell cell;
    cell.row = cell_row_;
    cell.column = column_;
    if (shared_index_ >= 0) {
      auto first = shared_.find(shared_index_);
      if (!formula_.empty() || first == shared_.end()) {
        shared_[shared_index_] = {formula_, CellName(cell_row_, column_)};
      } else {
        formula_ = first->second.first;
        cell.shared_from = first->second.second;
      }
    }
    if (FindInvalidUtf8(formula_) != std::string_view::npos) FailNotUtf8(formula_);
    cell.formula = formula_;
    if (has_value_) {
      if (error_) {
        cell.saved = XlsxFormulaCell::Saved::kError;
        cell.text = text_;
      } else if (type_ == Type::kBoolean) {
        cell.saved = XlsxFormulaCell::Saved::kBoolean;
        cell.number = text_ == "1" || text_ == "true" ? 1 : 0;
      } else if (type_ == Type::kText || type_ == Type::kShared) {
        XlsxCell value = MakeCell();
        cell.saved = XlsxFormulaCell::Saved::kText;
        cell.text = value.text;
      } else if (type_ == Type::kNumber && !text_.empty()) {
        cell.saved = XlsxFormulaCell::Saved::kNumber;
        cell.number = Number();
      }
    }
    (*formulas_)(cell);
  }

  XlsxCell MakeCell() const {
    XlsxCell cell;
    if (!has_value_) return cell;
    if (type_ == Type::kShared) {
      // "<v/>": no string at all, an empty cell to every other reader too.
      if (text_.find_first_not_of(" \t\r\n") == std::string::npos) return cell;
      double index = Number();
      if (index < 0 || index >= static_cast<double>(strings_.size()) || index != std::floor(index))
        Fail(CellName(cell_row_, column_), "refers to a shared string that does not exist");
      const std::string& text = strings_[static_cast<size_t>(index)];
      if (!strings_utf8_[static_cast<size_t>(index)]) FailNotUtf8(text);
      if (!text.empty()) {
        cell.kind = XlsxCell::Kind::kText;
        cell.text = text;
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
      bool is_date =
          style_ >= 0 && style_ < static_cast<int>(xf_is_date_.size()) && xf_is_date_[style_];
      if (is_date) {
        if (std::abs(value) > kMaxDateSerial)
          Fail(CellName(cell_row_, column_),
               "the number " + text_ + " is formatted as a date but lies past any calendar year");
        cell.kind = XlsxCell::Kind::kDateTime;
        cell.time_only = value >= 0 && value < 1;
        cell.when = FromSerial(value, date1904_, cell.time_only);
      } else {
        cell.kind = XlsxCell::Kind::kNumber;
        cell.number = value;
      }
    }
    return cell;
  }

  std::string where_;
  const std::vector<std::string>& strings_;
  const std::vector<bool>& strings_utf8_;
  const std::vector<bool>& xf_is_date_;
  bool date1904_;
  const RowSink& sink_;
  const FormulaSink* formulas_;
  std::map<int, std::pair<std::string, std::string>> shared_;  // si -> formula, first cell
  std::string formula_;
  bool has_formula_ = false, in_formula_ = false, error_ = false;
  int shared_index_ = -1;

  int row_ = 0, column_ = 0, cell_row_ = 0, emitted_through_ = 0, style_ = 0;
  Type type_ = Type::kNumber;
  std::string text_;
  bool has_value_ = false, in_value_ = false, in_inline_ = false, in_phonetic_ = false;
  bool row_has_value_ = false;
  std::vector<XlsxCell> cells_;
};

}  // namespace

std::string Describe(const XlsxCell& cell) {
  switch (cell.kind) {
    case XlsxCell::Kind::kEmpty:
      return "empty";
    case XlsxCell::Kind::kNumber: {
      char buffer[32];
      auto result = std::to_chars(buffer, buffer + sizeof buffer, cell.number);
      return "the number " + std::string(buffer, result.ptr);
    }
    case XlsxCell::Kind::kText:
      return "the text \"" + cell.text + "\"";
    case XlsxCell::Kind::kDateTime:
      return cell.time_only ? "the time " + date::format("%H:%M:%S", cell.when)
                            : "the date and time " + date::format("%Y-%m-%d %H:%M:%S", cell.when);
  }
  return "";
}

struct XlsxWorkbook::Impl {
  explicit Impl(const std::filesystem::path& file) : zip(file) {}
  ZipArchive zip;
  std::vector<SheetEntry> sheets;
  bool date1904 = false;
  XlsxCalcSettings calc;
  std::vector<bool> xf_is_date;
  std::vector<std::string> strings;
  std::vector<bool> strings_utf8;
};

XlsxWorkbook::XlsxWorkbook(const std::filesystem::path& file)
    : impl_(std::make_unique<Impl>(file)) {
  const ZipArchive& zip = impl_->zip;
  std::string workbook_part = "xl/workbook.xml";
  if (zip.Has("_rels/.rels")) {
    RelsHandler root;
    ParsePart(zip, "_rels/.rels", kMaxPartBytes, root);
    for (const Relationship& r : root.relationships)
      if (EndsWith(r.type, "/officeDocument")) workbook_part = ResolvePart("", r.target);
  }
  RequireUtf8Name(file, "the part name", workbook_part);
  if (!zip.Has(workbook_part))
    throw FileFormatError("cannot read " + file.string() +
                          " as an xlsx workbook: it has no workbook part (" + workbook_part + ")");
  WorkbookHandler workbook;
  ParsePart(zip, workbook_part, kMaxPartBytes, workbook);
  impl_->date1904 = workbook.date1904;
  impl_->calc = workbook.calc;
  impl_->calc.date1904 = workbook.date1904;

  std::string folder = FolderOf(workbook_part);
  std::string strings_part = folder + "sharedStrings.xml";
  std::string styles_part = folder + "styles.xml";
  RelsHandler rels;
  if (zip.Has(RelsOf(workbook_part))) ParsePart(zip, RelsOf(workbook_part), kMaxPartBytes, rels);
  for (SheetEntry& sheet : workbook.sheets)
    for (const Relationship& r : rels.relationships)
      if (r.id == sheet.rel_id) sheet.part = ResolvePart(folder, r.target);
  for (const Relationship& r : rels.relationships) {
    if (EndsWith(r.type, "/sharedStrings")) strings_part = ResolvePart(folder, r.target);
    if (EndsWith(r.type, "/styles")) styles_part = ResolvePart(folder, r.target);
  }
  impl_->sheets = std::move(workbook.sheets);
  for (const SheetEntry& sheet : impl_->sheets) {
    RequireUtf8Name(file, "the sheet name", sheet.name);
    RequireUtf8Name(file, "the part name", sheet.part);
  }
  RequireUtf8Name(file, "the part name", strings_part);
  RequireUtf8Name(file, "the part name", styles_part);

  if (zip.Has(styles_part)) {
    StylesHandler styles;
    ParsePart(zip, styles_part, kMaxPartBytes, styles);
    impl_->xf_is_date = std::move(styles.xf_is_date);
  }
  if (zip.Has(strings_part)) {
    SharedStringsHandler strings(Where(zip, strings_part));
    ParsePart(zip, strings_part, kMaxPartBytes, strings);
    impl_->strings = std::move(strings.strings);
    impl_->strings_utf8 = std::move(strings.utf8);
  }
}

XlsxWorkbook::~XlsxWorkbook() = default;

const std::filesystem::path& XlsxWorkbook::file() const { return impl_->zip.file(); }

std::vector<std::string> XlsxWorkbook::SheetNames() const {
  std::vector<std::string> names;
  for (const SheetEntry& sheet : impl_->sheets) names.push_back(sheet.name);
  return names;
}

bool XlsxWorkbook::HasSheet(const std::string& name) const {
  for (const SheetEntry& sheet : impl_->sheets)
    if (SameSheetName(sheet.name, name)) return true;
  return false;
}

void XlsxWorkbook::ReadSheet(
    const std::string& name,
    const std::function<void(int, const std::vector<XlsxCell>&)>& on_row) const {
  for (const SheetEntry& sheet : impl_->sheets) {
    if (!SameSheetName(sheet.name, name)) continue;
    if (sheet.part.empty() || !impl_->zip.Has(sheet.part))
      throw FileFormatError(file().string() + ": the sheet \"" + name + "\" has no content part");
    SheetHandler handler(file().string() + ", sheet \"" + name + "\"", impl_->strings,
                         impl_->strings_utf8, impl_->xf_is_date, impl_->date1904, on_row);
    ParsePart(impl_->zip, sheet.part, kMaxSheetBytes, handler);
    return;
  }
  throw FileFormatError(file().string() + " has no sheet \"" + name + "\"");
}

void XlsxWorkbook::ReadFormulas(const std::string& name,
                                const std::function<void(const XlsxFormulaCell&)>& on_cell) const {
  for (const SheetEntry& sheet : impl_->sheets) {
    if (!SameSheetName(sheet.name, name)) continue;
    if (sheet.part.empty() || !impl_->zip.Has(sheet.part))
      throw FileFormatError(file().string() + ": the sheet \"" + name + "\" has no content part");
    SheetHandler::RowSink rows = [](int, const std::vector<XlsxCell>&) {};
    SheetHandler::FormulaSink formulas = on_cell;
    SheetHandler handler(file().string() + ", sheet \"" + name + "\"", impl_->strings,
                         impl_->strings_utf8, impl_->xf_is_date, impl_->date1904, rows, &formulas);
    ParsePart(impl_->zip, sheet.part, kMaxSheetBytes, handler);
    return;
  }
  throw FileFormatError(file().string() + " has no sheet \"" + name + "\"");
}

XlsxCalcSettings XlsxWorkbook::CalcSettings() const { return impl_->calc; }

}  // namespace corvatel
