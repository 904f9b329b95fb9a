// Tables written as CSV for pandas and spreadsheets: RFC 4180 fields (a field holding a comma,
// a double quote, CR or LF, or beginning or ending in a space or tab, is quoted, its quotes
// doubled), CRLF after every line, UTF-8 as the
// cells hold it, no byte-order mark. A number is written in the shortest form that reads back
// to the same double ("0.1", "1e+300", "-0"); an empty cell is an empty field; a boolean is
// TRUE or FALSE, an error value as the spreadsheet shows it ("#N/A").
#ifndef CORVATEL_IO_CSV_WRITER_H_
#define CORVATEL_IO_CSV_WRITER_H_

#include <filesystem>
#include <string>
#include <vector>

#include "cells/value.h"

namespace corvatel {

// The CSV field of `value`, quoted where it must be.
std::string CsvField(const cells::Value& value);

// `fields` as one CSV line, its CRLF included.
std::string CsvLine(const std::vector<cells::Value>& fields);

// Writes `header` and `rows` into `path` whole (io/replace_file.h), an earlier file there
// replaced, or kept as `keep_earlier_as` (io/earlier_outputs.h). `what` names the file in
// messages ("the batch results"). Throws std::runtime_error naming the file.
void WriteCsvFile(const std::filesystem::path& path, const std::string& what,
                  const std::vector<std::string>& header,
                  const std::vector<std::vector<cells::Value>>& rows,
                  const std::filesystem::path& keep_earlier_as = {});

}  // namespace corvatel

#endif  // CORVATEL_IO_CSV_WRITER_H_
