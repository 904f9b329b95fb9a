// Edits of a workbook's XML parts as text, for content no writer produces: cells past the
// reader's limits, cell types libxlsxwriter never writes, byte-order marks and CRLF inside the
// parts. Every edit throws std::runtime_error when what it edits is not there.
#ifndef CORVATEL_TESTS_SUPPORT_XLSX_PARTS_H_
#define CORVATEL_TESTS_SUPPORT_XLSX_PARTS_H_

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace corvatel::testing {

using XlsxParts = std::map<std::string, std::string>;  // part name -> content

// Reads the workbook's parts, lets `edit` change them, writes them back as the workbook.
void EditParts(const std::filesystem::path& file, const std::function<void(XlsxParts&)>& edit);

// The content of the part `name`.
std::string& Part(XlsxParts& parts, const std::string& name);

void ReplaceOnce(std::string& text, const std::string& from, const std::string& to);

// Sheet XML: replaces the whole <c> element of the cell `a1`; replaces what its <v> element
// holds, keeping its type and style; adds a cell at the end of the row `row`.
void ReplaceCell(std::string& sheet_xml, const std::string& a1, const std::string& cell_xml);
void ReplaceValue(std::string& sheet_xml, const std::string& a1, const std::string& value);
void AppendCell(std::string& sheet_xml, int row, const std::string& cell_xml);

// Shared-strings XML: adds a string at the end of the table.
void AppendSharedString(std::string& strings_xml, const std::string& text);

// Puts a UTF-8 byte-order mark before every XML part and CRLF between its tags.
void AddBomAndCrlf(XlsxParts& parts);

}  // namespace corvatel::testing

#endif  // CORVATEL_TESTS_SUPPORT_XLSX_PARTS_H_
