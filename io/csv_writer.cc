#include "io/csv_writer.h"

#include <charconv>
#include <fstream>

#include "io/replace_file.h"

namespace corvatel {

namespace {

std::string Quoted(const std::string& text) {
  // Spaces at either end are quoted too: readers that trim unquoted fields (ours does) keep them.
  bool padded = !text.empty() && (text.front() == ' ' || text.front() == '\t' ||
                                  text.back() == ' ' || text.back() == '\t');
  if (!padded && text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string CsvField(const cells::Value& value) {
  if (value.is_number()) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value.number());
    return std::string(buffer, error == std::errc() ? end : buffer);
  }
  if (value.is_text()) return Quoted(value.text());
  if (value.is_boolean()) return value.boolean() ? "TRUE" : "FALSE";
  if (value.is_error()) return std::string(cells::ErrorText(value.error()));
  return "";
}

std::string CsvLine(const std::vector<cells::Value>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += CsvField(fields[i]);
  }
  return line + "\r\n";
}

void WriteCsvFile(const std::filesystem::path& path, const std::string& what,
                  const std::vector<std::string>& header,
                  const std::vector<std::vector<cells::Value>>& rows,
                  const std::filesystem::path& keep_earlier_as) {
  FileReplacement replacement(path, what);
  if (!keep_earlier_as.empty()) replacement.KeepEarlierAs(keep_earlier_as);
  {
    std::ofstream out(replacement.temporary(), std::ios::binary | std::ios::trunc);
    out << CsvLine(std::vector<cells::Value>(header.begin(), header.end()));
    for (const std::vector<cells::Value>& row : rows) out << CsvLine(row);
    out.flush();
    if (!out) throw replacement.Fail("the file could not be written (is the disk full?)");
  }
  replacement.Commit();
}

}  // namespace corvatel
