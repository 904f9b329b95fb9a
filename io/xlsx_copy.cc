#include "io/xlsx_copy.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "io/replace_file.h"
#include "io/sheet_name.h"
#include "io/utf8.h"
#include "io/xlsx_package.h"
#include "io/xlsx_reference.h"
#include "io/xlsx_sheet_copy.h"
#include "io/xml_scan.h"

// After the project's headers: zip_archive.h declares libzip's struct zip_stat, which the
// function of that name declared here would hide.
#include <zip.h>

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using Kind = XmlTag::Kind;

// The rewritten parts' deflate level: libzip's default (9) takes two and a half times as long
// on the example model (0.36 s against 0.15 s for the whole copy) for a file a tenth smaller.
constexpr zip_uint32_t kDeflateLevel = 3;

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// What the copy needs of the source's package.
struct Package {
  struct Sheet {
    std::string name, rel_id, part;
  };
  std::string workbook_part;
  std::vector<Sheet> sheets;
  std::string strings_part;
  std::string calc_chain;  // "" when the workbook has none
};

class SheetListHandler : public XmlHandler {
 public:
  std::vector<Package::Sheet> sheets;
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name != "sheet") return;
    auto sheet = attributes.Get("name");
    auto id = attributes.Get("id");
    if (sheet && id) sheets.push_back({std::string(*sheet), std::string(*id), ""});
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}
};

// The shared strings as a cell that refers to one shows it: its runs' text, phonetic runs
// (<rPh>) left out.
class SharedStringsHandler : public XmlHandler {
 public:
  std::vector<std::string> strings;
  void Start(std::string_view name, const XmlAttributes&) override {
    if (name == "si") {
      strings.emplace_back();
      in_si_ = true;
    } else if (name == "rPh") {
      ++phonetic_;
    } else if (name == "t" && in_si_ && phonetic_ == 0) {
      in_t_ = true;
    }
  }
  void End(std::string_view name) override {
    if (name == "si") in_si_ = false;
    if (name == "rPh") --phonetic_;
    if (name == "t") in_t_ = false;
  }
  void Text(std::string_view text) override {
    if (in_t_) strings.back().append(text);
  }

 private:
  bool in_si_ = false, in_t_ = false;
  int phonetic_ = 0;
};

Package ReadPackage(const ZipArchive& zip) {
  Package package;
  package.workbook_part = "xl/workbook.xml";
  for (const Relationship& r : ReadRelationships(zip, ""))
    if (EndsWith(r.type, "/officeDocument")) package.workbook_part = ResolvePart("", r.target);
  if (!zip.Has(package.workbook_part))
    throw FileFormatError(zip.file().string() +
                          " is not an xlsx workbook: it has no workbook "
                          "part (" +
                          package.workbook_part + ")");
  SheetListHandler list;
  ParsePart(zip, package.workbook_part, kMaxPartBytes, list);
  package.sheets = std::move(list.sheets);
  std::string folder = FolderOf(package.workbook_part);
  package.strings_part = folder + "sharedStrings.xml";
  for (const Relationship& r : ReadRelationships(zip, package.workbook_part)) {
    for (Package::Sheet& sheet : package.sheets)
      if (sheet.rel_id == r.id) sheet.part = ResolvePart(folder, r.target);
    if (EndsWith(r.type, "/sharedStrings")) package.strings_part = ResolvePart(folder, r.target);
    if (EndsWith(r.type, "/calcChain")) package.calc_chain = ResolvePart(folder, r.target);
  }
  return package;
}

// The values are checked whole before anything is written.
void CheckValues(const std::vector<XlsxSheetValues>& sheets) {
  std::set<std::string> named;
  for (const XlsxSheetValues& sheet : sheets) {
    std::string where = "sheet \"" + sheet.sheet + "\"";
    if (!named.insert(FoldedSheetName(sheet.sheet)).second)
      throw std::runtime_error(where + ": its values are given twice");
    int row = 0, column = 0;
    for (const XlsxValueCell& cell : sheet.cells) {
      if (cell.row < 1 || cell.row > kXlsxMaxRow || cell.column < 1 || cell.column > kXlsxMaxColumn)
        throw std::runtime_error(where + ": the cell at row " + std::to_string(cell.row) +
                                 ", column " + std::to_string(cell.column) +
                                 " lies outside the sheet's 1048576 rows and 16384 columns");
      std::string at = where + ", cell " + CellName(cell.row, cell.column);
      if (cell.row < row || (cell.row == row && cell.column <= column))
        throw std::runtime_error(at +
                                 ": the cells are not in row and column order, each once "
                                 "(it comes after " +
                                 CellName(row, column) + ")");
      row = cell.row;
      column = cell.column;
      if (cell.value.is_number() && !std::isfinite(cell.value.number()))
        throw std::runtime_error(at + ": a number that is not finite");
      if (!cell.value.is_text()) continue;
      const std::string* text = &cell.value.text();
      if (size_t bad = FindInvalidUtf8(*text); bad != std::string::npos)
        throw std::runtime_error(at + ": " + NotUtf8("the text", *text, bad));
      size_t bad = 0;
      char32_t code = 0;
      if (!IsXmlText(*text, bad, code)) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
        throw std::runtime_error(at + ": the text \"" + ShowText(*text, bad) +
                                 "\" holds the character " + name +
                                 ", which XML 1.0 does not allow in a workbook");
      }
    }
  }
}

// workbook.xml with fullCalcOnLoad="1" in its calcPr (made where it has none, in the place
// the workbook's schema gives it); nullopt when it already says so.
std::optional<std::string> WithFullCalcOnLoad(std::string_view xml, const std::string& where) {
  static const std::set<std::string_view> kAfterCalcPr = {
      "oleSize",       "customWorkbookViews", "pivotCaches",       "smartTagPr", "smartTagTypes",
      "webPublishing", "fileRecoveryPr",      "webPublishObjects", "extLst"};
  XmlScanner scan(xml, where);
  XmlTag tag;
  int depth = 0;
  std::string_view prefix;
  size_t insert_at = std::string_view::npos;
  while (scan.Next(tag)) {
    if (tag.kind == Kind::kEnd) {
      if (--depth > 0) continue;
      if (insert_at == std::string_view::npos) insert_at = tag.begin;
      std::string out(xml);
      out.insert(insert_at, "<" + std::string(prefix) + "calcPr fullCalcOnLoad=\"1\"/>");
      return out;
    }
    if (!tag.is_element()) continue;
    if (depth == 0) prefix = tag.prefix;
    if (depth == 1 && tag.local == "calcPr") {
      std::string out(xml);
      if (const XmlAttributeSpan* full = tag.Find("fullCalcOnLoad")) {
        if (full->value == "1" || full->value == "true") return std::nullopt;
        out.replace(full->value_begin, full->value.size(), "1");
      } else {
        size_t at = tag.attributes.empty() ? tag.name_end : tag.attributes.back().end;
        out.insert(at, " fullCalcOnLoad=\"1\"");
      }
      return out;
    }
    if (depth == 1 && insert_at == std::string_view::npos && kAfterCalcPr.contains(tag.local))
      insert_at = tag.begin;
    if (tag.kind == Kind::kStart) ++depth;
  }
  scan.Fail(xml.size(), "the workbook element never ends");
}

// The XML without the children of its root element that `drop` picks; nullopt when it picks
// none.
template <class Drop>
std::optional<std::string> WithoutChildren(std::string_view xml, const std::string& where,
                                           Drop drop) {
  XmlScanner scan(xml, where);
  XmlTag tag;
  int depth = 0;
  std::string out;
  size_t copied = 0;
  while (scan.Next(tag)) {
    if (tag.kind == Kind::kEnd) --depth;
    if (!tag.is_element()) continue;
    if (depth == 1 && drop(tag)) {
      size_t end = tag.kind == Kind::kStart ? scan.SkipElement(tag) : tag.end;
      out.append(xml.substr(copied, tag.begin - copied));
      copied = end;
      continue;
    }
    if (tag.kind == Kind::kStart) ++depth;
  }
  if (copied == 0) return std::nullopt;
  out.append(xml.substr(copied));
  return out;
}

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

struct ZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

ZipHandle OpenZip(const fs::path& file, int flags) {
  int code = 0;
  std::u8string name = file.u8string();
  zip_t* archive = zip_open(reinterpret_cast<const char*>(name.c_str()), flags, &code);
  if (!archive)
    throw std::runtime_error("cannot open " + file.string() + ": " + ZipErrorText(code));
  return ZipHandle(archive);
}

// Every entry of the source in its order: the calculation chain left out, the rewritten parts
// (by lower-case name) deflated anew unless the source stored them, the others copied
// compressed as they are. `rewritten` must outlive the copy's closing, which reads it.
void CopyEntries(zip_t* source, zip_t* copy, const std::map<std::string, std::string>& rewritten,
                 const std::string& left_out, const fs::path& source_file) {
  auto fail = [&](const std::string& entry, zip_t* archive) {
    throw std::runtime_error("cannot copy the part " + entry + " of " + source_file.string() +
                             ": " + zip_strerror(archive));
  };
  zip_int64_t count = zip_get_num_entries(source, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(source, i, 0, &stat) != 0) fail("number " + std::to_string(i + 1), source);
    std::string name = stat.name;
    std::string lower = Lower(name);
    if (lower == left_out) continue;
    zip_int64_t index;
    auto found = rewritten.find(lower);
    if (!name.empty() && name.back() == '/' && found == rewritten.end()) {
      index = zip_dir_add(copy, name.c_str(), 0);
    } else {
      zip_source_t* data = found != rewritten.end() ? zip_source_buffer(copy, found->second.data(),
                                                                        found->second.size(), 0)
                                                    : zip_source_zip(copy, source, i, 0, 0, -1);
      if (!data) fail(name, copy);
      index = zip_file_add(copy, name.c_str(), data, 0);
      if (index < 0) zip_source_free(data);
    }
    if (index < 0) fail(name, copy);
    // libzip would deflate a stored entry it copies; one it copies compressed keeps its data
    // and method.
    bool stored = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE;
    if ((stored || found != rewritten.end()) &&
        zip_set_file_compression(copy, index, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 kDeflateLevel) != 0)
      fail(name, copy);
    if ((stat.valid & ZIP_STAT_MTIME) && zip_file_set_mtime(copy, index, stat.mtime, 0) != 0)
      fail(name, copy);
  }
  int length = 0;
  if (const char* comment = zip_get_archive_comment(source, &length, ZIP_FL_ENC_RAW);
      comment && length > 0 &&
      zip_set_archive_comment(copy, comment, static_cast<zip_uint16_t>(length)) != 0)
    fail("comment", copy);
}

}  // namespace

void WriteXlsxCopy(const fs::path& source, const fs::path& destination,
                   const std::vector<XlsxSheetValues>& sheets) {
  const std::string what = "the copy of " + source.filename().string();
  std::optional<ZipArchive> zip;
  Package package;
  try {
    CheckValues(sheets);
    zip.emplace(source);
    package = ReadPackage(*zip);
    for (const XlsxSheetValues& values : sheets) {
      auto sheet = std::find_if(package.sheets.begin(), package.sheets.end(),
                                [&](const auto& s) { return SameSheetName(s.name, values.sheet); });
      if (sheet == package.sheets.end()) {
        std::string names;
        for (const Package::Sheet& s : package.sheets)
          names += (names.empty() ? "" : ", ") + s.name;
        throw std::runtime_error(source.string() + " has no sheet \"" + values.sheet +
                                 "\" (its sheets: " + names + ")");
      }
      if (sheet->part.empty() || !zip->Has(sheet->part))
        throw FileFormatError(source.string() + ": the sheet \"" + sheet->name +
                              "\" has no content part");
    }
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot write " + what + " " + destination.string() + ": " + e.what());
  }

  FileReplacement file(destination, what);
  try {
    std::map<std::string, std::string> rewritten;  // by lower-case part name
    std::optional<std::vector<std::string>> strings;
    auto shared_strings = [&]() -> const std::vector<std::string>& {
      if (!strings) {
        SharedStringsHandler handler;
        if (zip->Has(package.strings_part))
          ParsePart(*zip, package.strings_part, kMaxPartBytes, handler);
        strings = std::move(handler.strings);
      }
      return *strings;
    };
    for (const XlsxSheetValues& values : sheets) {
      const Package::Sheet& sheet =
          *std::find_if(package.sheets.begin(), package.sheets.end(),
                        [&](const auto& s) { return SameSheetName(s.name, values.sheet); });
      PartContent content = zip->Read(sheet.part, kMaxSheetBytes);
      SheetCopyPart part{content.view(), source.string() + ", sheet \"" + sheet.name + "\"",
                         Where(*zip, sheet.part), shared_strings};
      if (std::optional<std::string> xml = CopySheetValues(part, values.cells))
        rewritten[Lower(sheet.part)] = std::move(*xml);
    }
    auto edit = [&](const std::string& part, auto how) {
      if (!zip->Has(part)) return;
      PartContent content = zip->Read(part, kMaxPartBytes);
      if (std::optional<std::string> xml = how(content.view(), Where(*zip, part)))
        rewritten[Lower(part)] = std::move(*xml);
    };
    edit(package.workbook_part, WithFullCalcOnLoad);
    if (!package.calc_chain.empty()) {
      std::string chain = Lower(package.calc_chain);
      edit(RelsOf(package.workbook_part), [&](std::string_view xml, const std::string& where) {
        return WithoutChildren(xml, where, [&](const XmlTag& tag) {
          const XmlAttributeSpan* type = tag.Find("Type");
          return tag.local == "Relationship" && type && EndsWith(type->value, "/calcChain");
        });
      });
      edit("[Content_Types].xml", [&](std::string_view xml, const std::string& where) {
        return WithoutChildren(xml, where, [&](const XmlTag& tag) {
          const XmlAttributeSpan* name = tag.Find("PartName");
          return tag.local == "Override" && name && Lower(name->value) == "/" + chain;
        });
      });
    }

    ZipHandle from = OpenZip(source, ZIP_RDONLY);
    ZipHandle copy = OpenZip(file.temporary(), ZIP_CREATE | ZIP_TRUNCATE);
    CopyEntries(from.get(), copy.get(), rewritten, Lower(package.calc_chain), source);
    if (zip_close(copy.get()) != 0)
      throw std::runtime_error(std::string("cannot write the zip file: ") +
                               zip_strerror(copy.get()));
    copy.release();
  } catch (const std::exception& e) {
    throw file.Fail(e.what());
  }
  file.Commit();
}

}  // namespace corvatel
