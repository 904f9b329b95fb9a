#include "io/xlsx_reader.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "io/sheet_name.h"
#include "io/utf8.h"
#include "io/xlsx_package.h"
#include "io/xlsx_sheet.h"
#include "io/xlsx_styles.h"
#include "io/xlsx_workbook_parts.h"
#include "io/xml_parse.h"

namespace corvatel {
namespace {

struct SheetEntry {
  std::string name;
  std::string rel_id;
  std::string part;
};

// A defined name as workbook.xml holds it; checked when asked for, so that a damaged name
// does not keep the input workbooks, which never ask, from opening.
struct RawDefinedName {
  std::string name, formula;
  std::optional<std::string> local_sheet, hidden;
};

class WorkbookHandler : public XmlHandler {
 public:
  std::vector<SheetEntry> sheets;
  bool date1904 = false;
  XlsxCalcSettings calc;
  std::vector<RawDefinedName> names;
  std::vector<std::string> external_references;  // their relationships' ids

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
    } else if (name == "definedName") {
      in_name_ = true;
      RawDefinedName& defined = names.emplace_back();
      defined.name = attributes.Get("name").value_or("");
      if (auto local = attributes.Get("localSheetId")) defined.local_sheet = std::string(*local);
      if (auto hidden = attributes.Get("hidden")) defined.hidden = std::string(*hidden);
    } else if (name == "externalReference") {
      external_references.emplace_back(attributes.Get("id").value_or(""));
    }
  }
  void End(std::string_view name) override {
    if (name == "definedName") in_name_ = false;
  }
  void Text(std::string_view text) override {
    if (in_name_) names.back().formula.append(text);
  }

 private:
  bool in_name_ = false;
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
      DecodeXmlEscapes(current_);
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
  std::string workbook_part;
  std::vector<Relationship> workbook_rels;
  std::vector<SheetEntry> sheets;
  bool date1904 = false;
  XlsxCalcSettings calc;
  std::vector<bool> xf_is_date;
  std::vector<XlsxNumberFormat> xf_formats;
  std::vector<std::string> strings;
  std::vector<bool> strings_utf8;
  std::vector<RawDefinedName> names;
  std::vector<std::string> external_references;

  // The sheet `name` names in any case. Throws FileFormatError when there is none or it has
  // no content.
  const SheetEntry& Sheet(const std::string& name) const {
    for (const SheetEntry& sheet : sheets) {
      if (!SameSheetName(sheet.name, name)) continue;
      if (sheet.part.empty() || !zip.Has(sheet.part))
        throw FileFormatError(zip.file().string() + ": the sheet \"" + name +
                              "\" has no content part");
      return sheet;
    }
    throw FileFormatError(zip.file().string() + " has no sheet \"" + name + "\"");
  }
  SheetPart Part(const std::string& name) const {
    return {zip, Sheet(name).part, zip.file().string() + ", sheet \"" + name + "\""};
  }
  // The workbook's part its relationship of this type names; "" when none.
  std::string Related(std::string_view type) const {
    for (const Relationship& r : workbook_rels)
      if (EndsWith(r.type, type)) return ResolvePart(FolderOf(workbook_part), r.target);
    return "";
  }
  SheetSources Sources() const {
    return {strings, strings_utf8, xf_is_date, date1904, [this] {
              std::string metadata = Related("/sheetMetadata");
              return metadata.empty() ? std::vector<bool>(1, false)
                                      : ReadDynamicArrayBlocks(zip, metadata);
            }};
  }
};

XlsxWorkbook::XlsxWorkbook(const std::filesystem::path& file)
    : impl_(std::make_unique<Impl>(file)) {
  const ZipArchive& zip = impl_->zip;
  std::string workbook_part = "xl/workbook.xml";
  for (const Relationship& r : ReadRelationships(zip, ""))
    if (EndsWith(r.type, "/officeDocument")) workbook_part = ResolvePart("", r.target);
  RequireUtf8Name(file, "the part name", workbook_part);
  if (!zip.Has(workbook_part))
    throw FileFormatError("cannot read " + file.string() +
                          " as an xlsx workbook: it has no workbook part (" + workbook_part + ")");
  WorkbookHandler workbook;
  ParsePart(zip, workbook_part, kMaxPartBytes, workbook);
  impl_->date1904 = workbook.date1904;
  impl_->calc = workbook.calc;
  impl_->calc.date1904 = workbook.date1904;
  impl_->names = std::move(workbook.names);
  impl_->external_references = std::move(workbook.external_references);

  std::string folder = FolderOf(workbook_part);
  std::string strings_part = folder + "sharedStrings.xml";
  std::string styles_part = folder + "styles.xml";
  std::vector<Relationship> rels = ReadRelationships(zip, workbook_part);
  for (SheetEntry& sheet : workbook.sheets)
    for (const Relationship& r : rels)
      if (r.id == sheet.rel_id) sheet.part = ResolvePart(folder, r.target);
  for (const Relationship& r : rels) {
    if (EndsWith(r.type, "/sharedStrings")) strings_part = ResolvePart(folder, r.target);
    if (EndsWith(r.type, "/styles")) styles_part = ResolvePart(folder, r.target);
  }
  impl_->workbook_part = workbook_part;
  impl_->workbook_rels = std::move(rels);
  impl_->sheets = std::move(workbook.sheets);
  for (const SheetEntry& sheet : impl_->sheets) {
    RequireUtf8Name(file, "the sheet name", sheet.name);
    RequireUtf8Name(file, "the part name", sheet.part);
  }
  RequireUtf8Name(file, "the part name", strings_part);
  RequireUtf8Name(file, "the part name", styles_part);

  if (zip.Has(styles_part)) {
    CellStyles styles = ReadStyles(zip, styles_part);
    impl_->xf_is_date = std::move(styles.is_date);
    impl_->xf_formats = std::move(styles.formats);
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
  StreamValues(impl_->Part(name), impl_->Sources(), on_row);
}

void XlsxWorkbook::ReadFormulas(const std::string& name,
                                const std::function<void(const XlsxFormulaCell&)>& on_cell) const {
  StreamFormulas(impl_->Part(name), impl_->Sources(), on_cell);
}

void XlsxWorkbook::ReadConstants(
    const std::string& name, const std::function<void(const XlsxConstantCell&)>& on_cell) const {
  StreamConstants(impl_->Part(name), impl_->Sources(), on_cell);
}

std::vector<XlsxNumberFormat> XlsxWorkbook::CellFormats() const {
  if (impl_->xf_formats.empty()) return {XlsxNumberFormat{0, "General"}};
  return impl_->xf_formats;
}

void XlsxWorkbook::ReadCellStyles(
    const std::string& name,
    const std::function<void(int row, int column, int style)>& on_cell) const {
  StreamCellStyles(impl_->Part(name), std::max<size_t>(impl_->xf_formats.size(), 1), on_cell);
}

XlsxHiddenRows XlsxWorkbook::HiddenRows(const std::string& name) const {
  XlsxHiddenRows hidden = ReadHiddenRows(impl_->Part(name));
  if (hidden.rows.empty()) return hidden;
  for (const XlsxTable& table : Tables(name))
    if (table.autofilter) hidden.filters.push_back(*table.autofilter);
  return hidden;
}

std::vector<XlsxTable> XlsxWorkbook::Tables(const std::string& name) const {
  const std::string& part = impl_->Sheet(name).part;
  std::vector<XlsxTable> tables;
  for (const Relationship& r : ReadRelationships(impl_->zip, part))
    if (EndsWith(r.type, "/table"))
      tables.push_back(ReadTable(impl_->zip, ResolvePart(FolderOf(part), r.target)));
  return tables;
}

std::vector<XlsxDefinedName> XlsxWorkbook::DefinedNames() const {
  std::vector<XlsxDefinedName> names;
  for (const RawDefinedName& raw : impl_->names) {
    std::string where =
        Where(impl_->zip, impl_->workbook_part) + ", defined name \"" + ShowText(raw.name) + "\"";
    for (const std::string* text : {&raw.name, &raw.formula})
      if (size_t bad = FindInvalidUtf8(*text); bad != std::string::npos)
        throw FileFormatError(where + ": " + NotUtf8("the text", *text, bad));
    if (raw.name.empty()) throw FileFormatError(where + ": the name is empty");
    XlsxDefinedName& defined = names.emplace_back();
    defined.name = raw.name;
    defined.formula = raw.formula;
    if (raw.local_sheet) {
      int index = -1;
      const std::string& id = *raw.local_sheet;
      auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), index);
      if (error != std::errc() || end != id.data() + id.size() || index < 0 ||
          index >= static_cast<int>(impl_->sheets.size()))
        throw FileFormatError(where + ": localSheetId=\"" + ShowText(id) +
                              "\" names no sheet of the workbook (it has " +
                              std::to_string(impl_->sheets.size()) + ")");
      defined.local_to = impl_->sheets[index].name;
    }
    if (raw.hidden) {
      if (*raw.hidden != "0" && *raw.hidden != "1" && *raw.hidden != "true" &&
          *raw.hidden != "false")
        throw FileFormatError(where + ": hidden=\"" + ShowText(*raw.hidden) +
                              "\" is not a boolean: expected 1 or 0");
      defined.hidden = *raw.hidden == "1" || *raw.hidden == "true";
    }
  }
  return names;
}

bool XlsxWorkbook::HasMacros() const {
  std::string project = impl_->Related("/vbaProject");
  if (project.empty()) return false;
  if (!impl_->zip.Has(project))
    throw FileFormatError(file().string() + ": the workbook names a VBA project, " + project +
                          ", that it does not hold; the workbook is damaged");
  return true;
}

std::vector<XlsxExternalLink> XlsxWorkbook::ExternalLinks() const {
  std::vector<XlsxExternalLink> links;
  std::string folder = FolderOf(impl_->workbook_part);
  for (const std::string& id : impl_->external_references) {
    std::string part;
    for (const Relationship& r : impl_->workbook_rels)
      if (r.id == id) part = ResolvePart(folder, r.target);
    if (part.empty())
      throw FileFormatError(Where(impl_->zip, impl_->workbook_part) +
                            ": the external reference r:id=\"" + ShowText(id) +
                            "\" names no relationship of the workbook");
    RequireUtf8Name(file(), "the part name", part);
    links.push_back(ReadExternalLink(impl_->zip, part));
  }
  return links;
}

XlsxCalcSettings XlsxWorkbook::CalcSettings() const { return impl_->calc; }

}  // namespace corvatel
