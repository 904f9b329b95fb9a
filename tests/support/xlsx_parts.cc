#include "tests/support/xlsx_parts.h"

#include <stdexcept>

#include "tests/support/crafted_zip.h"
#include "tests/support/xlsx_fixture.h"

namespace corvatel::testing {
namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Where `what` first stands at or after `from`.
size_t Find(const std::string& text, const std::string& what, size_t from) {
  size_t at = text.find(what, from);
  if (at == std::string::npos) throw std::runtime_error("no \"" + what + "\" in the part");
  return at;
}

}  // namespace

void EditParts(const std::filesystem::path& file, const std::function<void(XlsxParts&)>& edit) {
  XlsxParts parts = ReadZipParts(file);
  edit(parts);
  WriteZip(file, parts);
}

std::string& Part(XlsxParts& parts, const std::string& name) {
  auto it = parts.find(name);
  if (it == parts.end()) throw std::runtime_error("the workbook has no part " + name);
  return it->second;
}

void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
  text.replace(Find(text, from, 0), from.size(), to);
}

void ReplaceCell(std::string& sheet_xml, const std::string& a1, const std::string& cell_xml) {
  size_t start = Find(sheet_xml, "<c r=\"" + a1 + "\"", 0);
  size_t tag_end = Find(sheet_xml, ">", start);
  size_t end = sheet_xml[tag_end - 1] == '/' ? tag_end + 1 : Find(sheet_xml, "</c>", start) + 4;
  sheet_xml.replace(start, end - start, cell_xml);
}

void ReplaceValue(std::string& sheet_xml, const std::string& a1, const std::string& value) {
  size_t start = Find(sheet_xml, "<c r=\"" + a1 + "\"", 0);
  size_t open = Find(sheet_xml, "<v>", start) + 3;
  if (open > Find(sheet_xml, "</c>", start))
    throw std::runtime_error("the cell " + a1 + " has no value");
  sheet_xml.replace(open, Find(sheet_xml, "</v>", open) - open, value);
}

void AppendCell(std::string& sheet_xml, int row, const std::string& cell_xml) {
  size_t start = Find(sheet_xml, "<row r=\"" + std::to_string(row) + "\"", 0);
  sheet_xml.insert(Find(sheet_xml, "</row>", start), cell_xml);
}

void AppendSharedString(std::string& strings_xml, const std::string& text) {
  size_t end = strings_xml.rfind("</sst>");
  if (end == std::string::npos) throw std::runtime_error("no shared-string table");
  strings_xml.insert(end, "<si><t>" + text + "</t></si>");
}

void AddBomAndCrlf(XlsxParts& parts) {
  for (auto& [name, content] : parts) {
    if (!EndsWith(name, ".xml") && !EndsWith(name, ".rels")) continue;
    std::string edited = "\xEF\xBB\xBF";
    for (size_t i = 0; i < content.size(); ++i) {
      if (content[i] == '\n') {
        edited += "\r\n";
      } else {
        edited += content[i];
        if (content[i] == '>' && i + 1 < content.size() && content[i + 1] == '<') edited += "\r\n";
      }
    }
    content = std::move(edited);
  }
}

}  // namespace corvatel::testing
