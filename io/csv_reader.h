// Reads comma-separated files (the avoided-cost tables, load and weather inputs) record by
// record on top of libcsv, strictly: a file whose quoting is broken is refused with the file and
// line, never guessed at.
//
// What callers may rely on: double-quote quoting (commas, doubled quotes and line breaks inside
// quotes), LF or CRLF line ends, a UTF-8 byte-order mark at the very start dropped, blank lines
// skipped, spaces and tabs around unquoted fields trimmed (inside quotes they stay). Every field
// is UTF-8 text: a field that is not is refused naming its line and column. The file is
// streamed in chunks, and a hostile file cannot exhaust memory: a field over 1 MiB or a record
// of more than 10,000 fields is refused.
#ifndef CORVATEL_IO_CSV_READER_H_
#define CORVATEL_IO_CSV_READER_H_

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvatel {

class CsvError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CsvOptions {
  // Lines at the top of the file dropped unread, whatever they hold (a title line with a stray
  // quote included). Line numbers still count them.
  size_t skip_lines = 0;
  // Reading stops after this many records; the rest of the file is neither read nor checked.
  size_t max_records = std::numeric_limits<size_t>::max();
};

// Reads `file` record by record and calls on_record(line, fields) for each. `line` is the 1-based
// line of the file on which the record begins (the header is line 1), so it is the record
// number as long as the file has no blank line and no line break inside quotes, and it is
// always the line an editor shows. `fields` is reused from one record to the next: copy what
// must outlive the call.
//
// Throws CsvError naming the file (and the line where known) when the file is missing,
// unreadable or malformed: "cannot open <file>: No such file or directory",
// "<file>, line 12: a quote inside an unquoted field or after a closing quote",
// "<file>, line 7, column 3: the field \"2\\xC3(\" is not UTF-8 text (at its byte 2, \\xC3);
// ...". An exception thrown by on_record ends the reading and reaches the caller unchanged.
void ReadCsv(
    const std::filesystem::path& file,
    const std::function<void(size_t line, const std::vector<std::string>& fields)>& on_record,
    const CsvOptions& options = {});

// Index of the column whose header is exactly `name` (case and inner spaces included). Throws
// CsvError "<file>: no column \"name\"" when absent, and
// "<file>: the column \"name\" appears twice (columns 3 and 7)" when repeated (columns counted
// from 1, as a spreadsheet shows them).
size_t ColumnIndex(const std::filesystem::path& file, const std::vector<std::string>& header,
                   std::string_view name);

}  // namespace corvatel

#endif  // CORVATEL_IO_CSV_READER_H_
