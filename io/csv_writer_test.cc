#include "io/csv_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "io/csv_reader.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

TEST(CsvWriterTest, FieldsAreQuotedWhereTheyMustBe) {
  struct Case {
    cells::Value value;
    std::string field;
  } cases[] = {
      {cells::Value(), ""},
      {"plain text", "plain text"},
      {"", ""},
      {"PG&E, north", "\"PG&E, north\""},
      {"a \"quoted\" word", "\"a \"\"quoted\"\" word\""},
      {"two\nlines", "\"two\nlines\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      {" padded", "\" padded\""},
      {"padded\t", "\"padded\t\""},
      {"Tilt (0° = Flat)", "Tilt (0° = Flat)"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {1e300, "1e+300"},
      {-0.0, "-0"},
      {12.0, "12"},
      {cells::Value::Boolean(true), "TRUE"},
      {cells::Value(cells::Error::kNA), "#N/A"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.value), c.field) << cells::Describe(c.value);
  EXPECT_EQ(CsvLine({"a,b", 2.5, cells::Value()}), "\"a,b\",2.5,\r\n");
}

TEST(CsvWriterTest, AFileReadsBackFieldForFieldAndNumbersToTheSameDouble) {
  fs::path path = fs::temp_directory_path() /
                  ("corvatel-csv-writer-" + std::to_string(getpid()) + ".csv");
  std::vector<double> numbers = {0.1 + 0.2, std::nextafter(1.0, 2.0), 5e-324, -123456.789};
  std::vector<std::vector<cells::Value>> rows;
  for (double number : numbers) rows.push_back({"x, \"y\"\nz", number, cells::Value()});
  WriteCsvFile(path, "the test table", {"Name", "Value (kWh)", "Empty"}, rows);
  std::vector<std::vector<std::string>> read;
  ReadCsv(path, [&](size_t, const std::vector<std::string>& fields) { read.push_back(fields); });
  ASSERT_EQ(read.size(), numbers.size() + 1);
  EXPECT_THAT(read[0], ElementsAre("Name", "Value (kWh)", "Empty"));
  for (size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_THAT(read[i + 1], ElementsAre("x, \"y\"\nz", ::testing::_, ""));
    EXPECT_EQ(std::strtod(read[i + 1][1].c_str(), nullptr), numbers[i]);
  }
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  EXPECT_EQ(bytes.str().substr(0, 28), "Name,Value (kWh),Empty\r\n\"x, ");
  fs::remove(path);
}

}  // namespace
}  // namespace corvatel
