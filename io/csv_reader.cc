#include "io/csv_reader.h"

#include <csv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "io/utf8.h"

namespace corvatel {
namespace {

constexpr size_t kChunkBytes = 64 * 1024;
constexpr size_t kMaxFieldBytes = 1024 * 1024;
constexpr size_t kMaxFields = 10000;
// libcsv grows its field buffer by this much at a time.
constexpr size_t kParserBlockBytes = 4096;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// One pass over one file. libcsv is C: nothing may be thrown through it, so the callbacks
// record the first failure and the feeding loop throws it once csv_parse has returned.
//
// libcsv does not say where in the input a record began, so the file is fed one line at a
// time: a record begins on the first non-blank line after the previous record ended, and a
// non-blank line that ends no record ends inside quotes, so the record goes on.
class Reader {
 public:
  using OnRecord = std::function<void(size_t, const std::vector<std::string>&)>;

  Reader(const std::filesystem::path& file, const OnRecord& on_record, const CsvOptions& options)
      : file_(file), on_record_(on_record), options_(options) {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0)
      throw CsvError(file_.string() + ": cannot start the CSV parser");
    csv_set_blk_size(&parser_, kParserBlockBytes);
  }
  ~Reader() { csv_free(&parser_); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  void Run() {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file_.string().c_str(), "rb"));
    if (!f) throw CsvError("cannot open " + file_.string() + ": " + std::strerror(errno));
    std::unique_ptr<char[]> chunk(new char[kChunkBytes]);
    bool first_chunk = true;
    while (!done_) {
      size_t n = std::fread(chunk.get(), 1, kChunkBytes, f.get());
      if (n == 0) {
        if (std::ferror(f.get()))
          throw CsvError("cannot read " + file_.string() + ": " + std::strerror(errno));
        break;
      }
      const char* p = chunk.get();
      const char* end = p + n;
      if (first_chunk && n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
      first_chunk = false;
      while (p < end && !done_) {
        const char* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* stop = newline ? newline + 1 : end;
        Feed(p, stop, newline != nullptr);
        p = stop;
      }
    }
    if (done_) return;
    if (csv_fini(&parser_, OnField, OnRecordEnd, this) != 0 && csv_error(&parser_) == CSV_EPARSE)
      Fail(record_line_, "a quoted field in the record that begins here is never closed");
    ThrowIfFailed();
  }

 private:
  // Feeds [begin, end), at most one line; `ends_line` when it holds the line's '\n'.
  void Feed(const char* begin, const char* end, bool ends_line) {
    if (line_ > options_.skip_lines) {
      if (at_line_start_ && !in_record_) record_line_ = line_;
      size_t length = end - begin;
      if (csv_parse(&parser_, begin, length, OnField, OnRecordEnd, this) != length) {
        ThrowIfFailed();
        if (csv_error(&parser_) == CSV_EPARSE)
          Fail(line_, "a quote inside an unquoted field or after a closing quote");
        Fail(line_, csv_strerror(csv_error(&parser_)));
      }
      ThrowIfFailed();
      // A field still in the making counts as well: its bytes sit in libcsv's buffer.
      if (csv_get_buffer_size(&parser_) > kMaxFieldBytes + kParserBlockBytes) FailLongField();
      // Blankness matters only for a line that ended no record, which is rare.
      if (!record_ended_ && !in_record_) line_blank_ = line_blank_ && Blank(begin, end);
      if (ends_line) {
        in_record_ = !record_ended_ && (in_record_ || !line_blank_);
        record_ended_ = false;
        line_blank_ = true;
      }
    }
    at_line_start_ = ends_line;
    if (ends_line) ++line_;
  }

  // Only what libcsv skips at the start of a record.
  static bool Blank(const char* begin, const char* end) {
    return std::all_of(begin, end,
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  }

  static void OnField(void* data, size_t length, void* self) {
    static_cast<Reader*>(self)->Field(static_cast<const char*>(data), length);
  }
  static void OnRecordEnd(int, void* self) { static_cast<Reader*>(self)->RecordEnd(); }

  void Field(const char* data, size_t length) {
    if (failure_ || done_) return;
    if (length > kMaxFieldBytes) return Record(FailLongFieldError());
    std::string_view field(data, length);
    if (size_t bad = FindInvalidUtf8(field); bad != std::string_view::npos)
      return Record(NotUtf8Error(field, bad));
    if (used_ == kMaxFields)
      return Record(
          Error(line_, "a record with more than " + std::to_string(kMaxFields) + " fields"));
    // Assigning into a kept string reuses its storage.
    if (used_ < fields_.size())
      fields_[used_].assign(data, length);
    else
      fields_.emplace_back(data, length);
    ++used_;
  }

  void RecordEnd() {
    record_ended_ = true;
    if (failure_ || done_) return;
    fields_.resize(used_);
    used_ = 0;
    try {
      on_record_(record_line_, fields_);
    } catch (...) {
      failure_ = std::current_exception();
      return;
    }
    if (++records_ == options_.max_records) done_ = true;
  }

  CsvError Error(size_t line, const std::string& what) const {
    return CsvError(file_.string() + ", line " + std::to_string(line) + ": " + what);
  }
  CsvError FailLongFieldError() const {
    return Error(line_, "a field longer than 1 MiB (" + std::to_string(kMaxFieldBytes) + " bytes)");
  }
  // The field ends on the line being fed; the byte at fault lies as many lines earlier as line
  // breaks (inside quotes) follow it.
  CsvError NotUtf8Error(std::string_view field, size_t bad) const {
    size_t line = line_ - std::count(field.begin() + bad, field.end(), '\n');
    return CsvError(file_.string() + ", line " + std::to_string(line) + ", column " +
                    std::to_string(used_ + 1) + ": the field \"" + ShowText(field, bad) +
                    "\" is not UTF-8 text (at its byte " + std::to_string(bad + 1) + ", " +
                    ShowText(field.substr(bad, 1)) + "); save the file with UTF-8 encoding");
  }
  void Record(const CsvError& error) {
    if (!failure_) failure_ = std::make_exception_ptr(error);
  }
  [[noreturn]] void Fail(size_t line, const std::string& what) { throw Error(line, what); }
  [[noreturn]] void FailLongField() { throw FailLongFieldError(); }
  void ThrowIfFailed() {
    if (failure_) std::rethrow_exception(failure_);
  }

  const std::filesystem::path& file_;
  const OnRecord& on_record_;
  const CsvOptions& options_;
  csv_parser parser_;
  std::vector<std::string> fields_;
  size_t used_ = 0;  // fields of the record in progress
  size_t records_ = 0;
  size_t line_ = 1;  // the line being fed
  size_t record_line_ = 1;
  bool at_line_start_ = true;
  bool in_record_ = false;     // a record goes on past the end of the last line fed
  bool record_ended_ = false;  // during the line being fed
  bool line_blank_ = true;     // so far, of the line being fed
  bool done_ = false;
  std::exception_ptr failure_;
};

}  // namespace

void ReadCsv(
    const std::filesystem::path& file,
    const std::function<void(size_t line, const std::vector<std::string>& fields)>& on_record,
    const CsvOptions& options) {
  if (options.max_records == 0) return;
  Reader(file, on_record, options).Run();
}

size_t ColumnIndex(const std::filesystem::path& file, const std::vector<std::string>& header,
                   std::string_view name) {
  auto first = std::find(header.begin(), header.end(), name);
  if (first == header.end())
    throw CsvError(file.string() + ": no column \"" + std::string(name) + "\"");
  auto second = std::find(first + 1, header.end(), name);
  if (second != header.end())
    throw CsvError(file.string() + ": the column \"" + std::string(name) +
                   "\" appears twice (columns " + std::to_string(first - header.begin() + 1) +
                   " and " + std::to_string(second - header.begin() + 1) + ")");
  return first - header.begin();
}

}  // namespace corvatel
