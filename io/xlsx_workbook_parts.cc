#include "io/xlsx_workbook_parts.h"

#include <charconv>

#include "io/utf8.h"
#include "io/xlsx_package.h"
#include "io/xlsx_reference.h"

namespace corvatel {
namespace {

// A whole non-negative number written as digits alone; -1 otherwise.
int WholeNumber(std::string_view text) {
  int value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

bool IsTrue(std::string_view flag) { return flag == "1" || flag == "true"; }

// Excel marks a dynamic array's cell with a cellMetadata block whose record names the type
// XLDAPR and an entry of futureMetadata "XLDAPR" holding dynamicArrayProperties fDynamic="1".
// Office counts cm from 1, unlike ECMA-376's text (Office's notes on the c element, MS-OI29500).
class MetadataHandler : public XmlHandler {
 public:
  struct Record {
    int type, entry;  // type from 1, entry from 0
  };
  std::vector<std::string> types;
  std::vector<bool> dynamic_entries;  // per XLDAPR futureMetadata entry
  std::vector<std::vector<Record>> cell_blocks;

  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "metadataType") {
      types.emplace_back(attributes.Get("name").value_or(""));
    } else if (name == "futureMetadata") {
      in_dynamic_ = attributes.Get("name").value_or("") == "XLDAPR";
    } else if (name == "cellMetadata") {
      in_cells_ = true;
    } else if (name == "bk") {
      if (in_dynamic_) dynamic_entries.push_back(false);
      if (in_cells_) cell_blocks.emplace_back();
    } else if (name == "dynamicArrayProperties" && in_dynamic_ && !dynamic_entries.empty()) {
      dynamic_entries.back() = IsTrue(attributes.Get("fDynamic").value_or("0"));
    } else if (name == "rc" && in_cells_ && !cell_blocks.empty()) {
      cell_blocks.back().push_back({WholeNumber(attributes.Get("t").value_or("")),
                                    WholeNumber(attributes.Get("v").value_or(""))});
    }
  }
  void End(std::string_view name) override {
    if (name == "futureMetadata") in_dynamic_ = false;
    if (name == "cellMetadata") in_cells_ = false;
  }
  void Text(std::string_view) override {}

 private:
  bool in_dynamic_ = false, in_cells_ = false;
};

class TableHandler : public XmlHandler {
 public:
  explicit TableHandler(std::string where) : where_(std::move(where)) {}
  XlsxTable table;
  std::string ref, filter;
  bool seen = false, has_filter = false;

  void Start(std::string_view name, const XmlAttributes& attributes) override {
    ++depth_;
    if (name == "table" && depth_ == 1) {
      seen = true;
      table.name = Name(attributes, "name");
      table.display_name = Name(attributes, "displayName");
      ref = attributes.Get("ref").value_or("");
      table.header_rows = Count(attributes, "headerRowCount", 1);
      table.totals_rows = Count(attributes, "totalsRowCount", 0);
    } else if (name == "autoFilter" && depth_ == 2) {
      filter = attributes.Get("ref").value_or("");
      has_filter = true;
    } else if (name == "tableColumn" && depth_ == 3) {
      table.columns.push_back(Name(attributes, "name"));
    }
  }
  void End(std::string_view) override { --depth_; }
  void Text(std::string_view) override {}

 private:
  std::string Name(const XmlAttributes& attributes, const char* name) const {
    std::string_view text = attributes.Get(name).value_or("");
    if (size_t bad = FindInvalidUtf8(text); bad != std::string_view::npos)
      throw FileFormatError(where_ + ": " + NotUtf8(std::string("the ") + name, text, bad));
    return std::string(text);
  }
  int Count(const XmlAttributes& attributes, const char* name, int otherwise) const {
    auto text = attributes.Get(name);
    if (!text) return otherwise;
    int count = WholeNumber(*text);
    if (count < 0)
      throw FileFormatError(where_ + ": " + name + "=\"" + ShowText(*text) +
                            "\" is not a whole number");
    return count;
  }

  std::string where_;
  int depth_ = 0;
};

class ExternalLinkHandler : public XmlHandler {
 public:
  std::string book_relationship;  // externalBook's r:id
  std::string dde;                // "service|topic"
  bool seen = false;

  void Start(std::string_view name, const XmlAttributes& attributes) override {
    ++depth_;
    if (depth_ == 1) seen = name == "externalLink";
    if (depth_ != 2 || !seen) return;
    if (name == "externalBook") {
      book_relationship = attributes.Get("id").value_or("");
      book_ = true;
    } else if (name == "ddeLink") {
      dde = std::string(attributes.Get("ddeService").value_or("")) + "|" +
            std::string(attributes.Get("ddeTopic").value_or(""));
    }
  }
  void End(std::string_view) override { --depth_; }
  void Text(std::string_view) override {}
  bool book() const { return book_; }

 private:
  int depth_ = 0;
  bool book_ = false;
};

}  // namespace

std::vector<bool> ReadDynamicArrayBlocks(const ZipArchive& zip, const std::string& part) {
  MetadataHandler metadata;
  ParsePart(zip, part, kMaxPartBytes, metadata);
  std::vector<bool> blocks(1, false);
  for (size_t b = 0; b < metadata.cell_blocks.size(); ++b) {
    bool dynamic = false;
    for (const MetadataHandler::Record& record : metadata.cell_blocks[b]) {
      std::string block = "cell metadata block " + std::to_string(b + 1);
      if (record.type < 1 || record.type > static_cast<int>(metadata.types.size()))
        throw FileFormatError(Where(zip, part) + ": " + block +
                              " names a metadata type the part does not hold");
      if (metadata.types[record.type - 1] != "XLDAPR") continue;
      if (record.entry < 0 || record.entry >= static_cast<int>(metadata.dynamic_entries.size()))
        throw FileFormatError(Where(zip, part) + ": " + block +
                              " names a dynamic array entry the part does not hold");
      dynamic = dynamic || metadata.dynamic_entries[record.entry];
    }
    blocks.push_back(dynamic);
  }
  return blocks;
}

XlsxTable ReadTable(const ZipArchive& zip, const std::string& part) {
  if (!zip.Has(part))
    throw FileFormatError(zip.file().string() + ": the table part " + part + " is missing");
  TableHandler handler(Where(zip, part));
  ParsePart(zip, part, kMaxPartBytes, handler);
  XlsxTable& table = handler.table;
  auto fail = [&](const std::string& why) { throw FileFormatError(Where(zip, part) + ": " + why); };
  if (!handler.seen) fail("it is not a table");
  if (table.name.empty() || table.display_name.empty()) fail("the table has no name");
  std::optional<cells::RangeAddress> range = ParseRangeName(handler.ref);
  if (!range) fail("the table's range ref=\"" + ShowText(handler.ref) + "\" is not a range");
  table.range = *range;
  int width = range->last_column - range->first_column + 1;
  if (static_cast<int>(table.columns.size()) != width)
    fail("the table \"" + table.display_name + "\" names " + std::to_string(table.columns.size()) +
         " columns for its range " + handler.ref + " of " + std::to_string(width));
  if (table.header_rows + table.totals_rows > range->last_row - range->first_row + 1)
    fail("the table \"" + table.display_name +
         "\" has more header and totals rows than its range " + handler.ref);
  if (handler.has_filter) {
    std::optional<cells::RangeAddress> filter =
        handler.filter.empty() ? range : ParseRangeName(handler.filter);
    if (!filter)
      fail("the table's autofilter range ref=\"" + ShowText(handler.filter) + "\" is not a range");
    table.autofilter = *filter;
  }
  return std::move(table);
}

XlsxExternalLink ReadExternalLink(const ZipArchive& zip, const std::string& part) {
  if (!zip.Has(part))
    throw FileFormatError(zip.file().string() + ": the external link part " + part + " is missing");
  ExternalLinkHandler handler;
  ParsePart(zip, part, kMaxPartBytes, handler);
  if (!handler.seen) throw FileFormatError(Where(zip, part) + ": it is not an external link");
  XlsxExternalLink link{part, handler.dde};
  if (!handler.book()) return link;
  for (const Relationship& r : ReadRelationships(zip, part))
    if (r.id == handler.book_relationship) link.target = r.target;
  if (link.target.empty())
    throw FileFormatError(Where(zip, part) + ": the linked workbook's relationship \"" +
                          ShowText(handler.book_relationship) + "\" is missing from " +
                          RelsOf(part));
  if (size_t bad = FindInvalidUtf8(link.target); bad != std::string::npos)
    throw FileFormatError(Where(zip, part) + ": " + NotUtf8("the target", link.target, bad));
  return link;
}

}  // namespace corvatel
