#include "io/csv_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Fields = std::vector<std::string>;
using Record = std::pair<size_t, Fields>;

class CsvReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-csv-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& bytes, const std::string& name = "table.csv") {
    fs::path file = folder_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  std::vector<Record> Read(const fs::path& file, const CsvOptions& options = {}) {
    std::vector<Record> records;
    ReadCsv(
        file, [&](size_t line, const Fields& fields) { records.emplace_back(line, fields); },
        options);
    return records;
  }

  // The message of the CsvError that reading `bytes` throws, or "" when it reads.
  std::string ErrorReading(const std::string& bytes) {
    try {
      Read(Write(bytes));
    } catch (const CsvError& e) {
      return e.what();
    }
    return "";
  }

  fs::path folder_;
};

TEST_F(CsvReaderTest, ReadsQuotingLineEndsAndMarks) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Record> records;
  };
  const Case cases[] = {
      {"plain", "a,b\n1,2\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
      {"no final line end", "a,b\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
      {"quoted comma", "\"a,b\",c\n", {{1, {"a,b", "c"}}}},
      {"doubled quotes", "\"say \"\"hi\"\"\",x\n", {{1, {"say \"hi\"", "x"}}}},
      {"line break inside quotes",
       "\"two\nlines\",x\ny,z\n",
       {{1, {"two\nlines", "x"}}, {3, {"y", "z"}}}},
      {"CRLF", "a,b\r\n1,2\r\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
      {"byte-order mark", "\xEF\xBB\xBFname,x\n1,2\n", {{1, {"name", "x"}}, {2, {"1", "2"}}}},
      {"blank lines", "a\n\n\r\n  \nb\n\n", {{1, {"a"}}, {5, {"b"}}}},
      {"trimmed unquoted, kept quoted", " a \t,\" b \"\n", {{1, {"a", " b "}}}},
      {"empty fields", "a,,\n,\n", {{1, {"a", "", ""}}, {2, {"", ""}}}},
      {"varying widths", "a,b,c\nd\ne,f\n", {{1, {"a", "b", "c"}}, {2, {"d"}}, {3, {"e", "f"}}}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(Write(c.bytes)), c.records) << c.what;
}

TEST_F(CsvReaderTest, RefusesMalformedFilesNamingFileAndLine) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> in_message;
  };
  const Case cases[] = {
      {"unterminated quote", "a,b\n1,2\n\"open,3\n4,5\n", {"table.csv", "line 3", "never closed"}},
      {"quote inside an unquoted field", "a,b\nab\"c,d\n", {"table.csv", "line 2", "quote"}},
      {"text after a closing quote", "a\n\n\"ab\"c\n", {"table.csv", "line 3", "quote"}},
      {"field over 1 MiB",
       "a\n" + std::string(1024 * 1024 + 1, 'x') + "\n",
       {"table.csv", "line 2", "longer than 1 MiB"}},
      {"quoted field over 1 MiB, never closed",
       "a\n\"" + std::string(3 * 1024 * 1024, 'x'),
       {"table.csv", "line 2", "longer than 1 MiB"}},
      {"more than 10,000 fields",
       "a\n" + std::string(10000, ','),
       {"table.csv", "line 2", "more than 10000 fields"}},
  };
  for (const Case& c : cases) {
    std::string message = ErrorReading(c.bytes);
    for (const std::string& part : c.in_message) EXPECT_THAT(message, HasSubstr(part)) << c.what;
  }
}

// Every field is checked, the header's too; a byte-order mark at the start is no field's.
TEST_F(CsvReaderTest, AcceptsEveryWellFormedUtf8Sequence) {
  const std::string characters[] = {
      "\xC2\x80",          // U+0080, the first of two bytes
      "\xDF\xBF",          // U+07FF
      "\xE0\xA0\x80",      // U+0800, the first of three bytes
      "\xED\x9F\xBF",      // U+D7FF, below the surrogates
      "\xEE\x80\x80",      // U+E000, above them
      "\xEF\xBB\xBF",      // U+FEFF, a byte-order mark inside a field is a character
      "\xEF\xBF\xBF",      // U+FFFF
      "\xF0\x90\x80\x80",  // U+10000, the first of four bytes
      "\xF4\x8F\xBF\xBF",  // U+10FFFF, the last code point
  };
  for (const std::string& c : characters) {
    // Before, inside and after runs of ASCII longer than eight bytes.
    std::string field = c + "abcdefghijklmnopq" + c + "rstuvwxyz0123456789" + c;
    EXPECT_EQ(Read(Write("\xEF\xBB\xBF" + c + ",h\r\n" + field + ",\"" + field + "\"\r\n")),
              (std::vector<Record>{{1, {c, "h"}}, {2, {field, field}}}));
  }
}

TEST_F(CsvReaderTest, RefusesFieldsThatAreNotUtf8NamingLineAndColumn) {
  struct Case {
    const char* what;
    std::string bytes;  // in the field "x<bytes>", column 2 of line 2
    std::string shown;  // the field as the message shows it
  };
  const Case cases[] = {
      {"a lead byte without its continuation", "\xC3(", "x\\xC3("},
      {"a two-byte sequence cut short by the field's end", "\xC3", "x\\xC3"},
      {"a three-byte sequence cut short", "\xE2\x82", "x\\xE2\\x82"},
      {"a four-byte sequence cut short", "\xF0\x9F\x98", "x\\xF0\\x9F\\x98"},
      {"a stray continuation byte", "\x80y", "x\\x80y"},
      {"an overlong two-byte '/'", "\xC0\xAF", "x\\xC0\\xAF"},
      {"an overlong C1 form", "\xC1\xBF", "x\\xC1\\xBF"},
      {"an overlong three-byte '/'", "\xE0\x80\xAF", "x\\xE0\\x80\\xAF"},
      {"an overlong four-byte euro sign", "\xF0\x82\x82\xAC", "x\\xF0\\x82\\x82\\xAC"},
      {"the surrogate U+D800", "\xED\xA0\x80", "x\\xED\\xA0\\x80"},
      {"the surrogate U+DFFF", "\xED\xBF\xBF", "x\\xED\\xBF\\xBF"},
      {"a code point past U+10FFFF", "\xF4\x90\x80\x80", "x\\xF4\\x90\\x80\\x80"},
      {"the byte F5", "\xF5\x80\x80\x80", "x\\xF5\\x80\\x80\\x80"},
      {"the byte FF", "\xFF", "x\\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string message = ErrorReading("a,b\n1,x" + c.bytes + "\n");
    EXPECT_THAT(message,
                HasSubstr("table.csv, line 2, column 2: the field \"" + c.shown +
                          "\" is not UTF-8 text (at its byte 2, " + c.shown.substr(1, 4) + ")"));
    EXPECT_EQ(message.find(c.bytes[0]), std::string::npos) << "a raw byte in: " << message;
  }
}

TEST_F(CsvReaderTest, NotUtf8MessagesPointAtTheByteAtFault) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string in_message;
  };
  const Case cases[] = {
      {"on the second line of a quoted field", "a,b\n1,\"one\ntw\xFFo\"\n",
       "line 3, column 2: the field \"one\\x0Atw\\xFFo\" is not UTF-8 text (at its byte 7, \\xFF)"},
      {"in a header after a byte-order mark", "\xEF\xBB\xBFname,\xE9t\xE9\r\n1,2\r\n",
       "line 1, column 2: the field \"\\xE9t\\xE9\" is not UTF-8 text (at its byte 1, \\xE9)"},
      {"in the last field of a file without a final line end", "a\nb\nc\xFF",
       "line 3, column 1: the field \"c\\xFF\""},
      {"deep inside a long field, shown around it",
       "a\n" + std::string(300, 'x') + "\xFF" + std::string(300, 'y') + "\n",
       "line 2, column 1: the field \"..." + std::string(40, 'x') + "\\xFF" + std::string(59, 'y') +
           "...\" is not UTF-8 text (at its byte 301, \\xFF)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT(ErrorReading(c.bytes), HasSubstr(c.in_message));
  }
}

TEST_F(CsvReaderTest, TenThousandFieldsAreAccepted) {
  std::vector<Record> records = Read(Write(std::string(9999, ',') + "\n"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].second.size(), 10000u);
}

TEST_F(CsvReaderTest, MissingFileAndFolderAreNamed) {
  fs::path missing = folder_ / "absent.csv";
  try {
    Read(missing);
    FAIL() << "read a missing file";
  } catch (const CsvError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot open " + missing.string() + ": No such file or directory");
  }
  try {
    Read(folder_);
    FAIL() << "read a folder";
  } catch (const CsvError& e) {
    EXPECT_THAT(e.what(), HasSubstr(folder_.string()));
  }
}

// Records and quoted line breaks that straddle the 64 KiB chunks keep their fields and lines.
TEST_F(CsvReaderTest, LargeFileKeepsRecordsAcrossChunks) {
  std::string bytes;
  const int kRecords = 20000;
  for (int i = 0; i < kRecords; ++i)
    bytes += std::to_string(i) + ",\"x\r\ny\",\"" + std::string(i % 7, '"') +
             std::string(i % 7, '"') + "\"\r\n";
  std::vector<Record> records = Read(Write(bytes));
  ASSERT_EQ(records.size(), size_t{kRecords});
  for (int i = 0; i < kRecords; ++i) {
    ASSERT_EQ(records[i].first, size_t(2 * i + 1)) << i;
    ASSERT_THAT(records[i].second,
                ElementsAre(std::to_string(i), "x\r\ny", std::string(i % 7, '"')));
  }
}

TEST_F(CsvReaderTest, SkipsTitleLinesWhateverTheyHoldAndStopsAtTheLimit) {
  fs::path file = Write("Title \"with a stray quote\n\"h1\",h2\n1,2\n3,4\n5,\"never closed\n");
  EXPECT_THAT(Read(file, {.skip_lines = 1, .max_records = 3}),
              ElementsAre(Record{2, {"h1", "h2"}}, Record{3, {"1", "2"}}, Record{4, {"3", "4"}}));
  EXPECT_THAT(Read(file, {.skip_lines = 1, .max_records = 0}), ElementsAre());
}

TEST_F(CsvReaderTest, ExceptionFromTheCallerEndsReading) {
  fs::path file = Write("a\nb\nc\n");
  int calls = 0;
  EXPECT_THROW(ReadCsv(file,
                       [&](size_t line, const Fields&) {
                         ++calls;
                         if (line == 2) throw std::out_of_range("stop");
                       }),
               std::out_of_range);
  EXPECT_EQ(calls, 2);
}

TEST(ColumnIndexTest, FindsExactNamesAndRefusesMissingOrRepeated) {
  const Fields header = {"Hour", "2020", "2021", "hour", "2021 ", "x", "2021"};
  EXPECT_EQ(ColumnIndex("ac.csv", header, "Hour"), 0u);
  EXPECT_EQ(ColumnIndex("ac.csv", header, "2021 "), 4u);
  EXPECT_EQ(ColumnIndex("ac.csv", header, "x"), 5u);
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"2022", "ac.csv: no column \"2022\""},
      {"HOUR", "ac.csv: no column \"HOUR\""},
      {"2021", "ac.csv: the column \"2021\" appears twice (columns 3 and 7)"},
  };
  for (const Case& c : cases) {
    try {
      ColumnIndex("ac.csv", header, c.name);
      ADD_FAILURE() << "found " << c.name;
    } catch (const CsvError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace corvatel
