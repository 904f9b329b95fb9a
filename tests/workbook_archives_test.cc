// Workbooks as other programs pack them: the load-shape and PV module readers give the same
// values from an archive whose deflated parts use data descriptors (with the local headers
// some Java-based exporters write) as from the same parts written plainly, and a part whose
// bytes do not match the central directory's checksum is still refused.
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generation/pv_sim.h"
#include "io/xlsx_reader.h"
#include "loads/load_shapes.h"
#include "tests/support/crafted_zip.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using testing::RawZipEntry;
using ::testing::HasSubstr;

class WorkbookArchivesTest : public ::testing::Test {
 protected:
  // The example's load-shape and PV module workbooks, made by their generators (they are not
  // kept in git), once for the suite.
  static void SetUpTestSuite() {
    made_ = fs::temp_directory_path() / ("corvatel-archives-inputs-" + std::to_string(getpid()));
    fs::remove_all(made_);
    fs::create_directories(made_);
    shapes_ = made_ / "_InputLoadShapes.xlsx";
    module_ = made_ / "PV_SandiaMod.xlsx";
#ifdef _WIN32
    // cmd.exe: each argument in double quotes, the whole line in another pair.
    auto quote = [](const fs::path& path) {
      return "\"" + fs::path(path).make_preferred().string() + "\"";
    };
    auto line = [](const std::string& command) { return "\"" + command + "\""; };
#else
    auto quote = [](const fs::path& path) { return "'" + path.string() + "'"; };
    auto line = [](const std::string& command) { return command; };
#endif
    ASSERT_EQ(std::system(line(quote(MAKE_LOAD_SHAPES) + " " + quote(shapes_)).c_str()), 0);
    ASSERT_EQ(
        std::system(line(quote(MAKE_PV_MODULE) + " " + quote(PV_MODULE_CSV) + " " + quote(module_))
                        .c_str()),
        0);
  }
  static void TearDownTestSuite() { fs::remove_all(made_); }

  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-archives-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The parts of `from`, deflated again into `name`; with data descriptors when `described`;
  // the checksum of `damaged` made false in every header that states it.
  fs::path Repack(const fs::path& from, const std::string& name, bool described,
                  const std::string& damaged = "") {
    std::vector<RawZipEntry> entries;
    for (const auto& [part, content] : testing::ReadZipParts(from)) {
      RawZipEntry entry = testing::DeflatedEntry(part, content);
      entry.data_descriptor = described;
      if (part == damaged) entry.crc ^= 1;
      entries.push_back(entry);
    }
    fs::path to = folder_ / name;
    testing::WriteRawZip(to, entries);
    return to;
  }

  fs::path folder_;
  static inline fs::path made_;
  static inline fs::path shapes_;
  static inline fs::path module_;
};

TEST_F(WorkbookArchivesTest, DataDescriptorArchivesReadAsThePartsWrittenPlainly) {
  LoadShapeFile plain = ReadLoadShapes(Repack(shapes_, "plain.xlsx", false), "All");
  LoadShapeFile described = ReadLoadShapes(Repack(shapes_, "described.xlsx", true), "All");
  ASSERT_GT(plain.InputData.size(), 8760u);
  EXPECT_EQ(described.InputData.LoadID, plain.InputData.LoadID);
  EXPECT_EQ(described.InputData.Datetime, plain.InputData.Datetime);
  EXPECT_EQ(described.InputData.Consumption_kW, plain.InputData.Consumption_kW);
  EXPECT_EQ(described.InputData.Consumption_kWh, plain.InputData.Consumption_kWh);
  EXPECT_EQ(described.InputData.sheet_row, plain.InputData.sheet_row);
  EXPECT_EQ(described.year, plain.year);

  SapmModule plain_module = ReadSapmModule(Repack(module_, "plain_module.xlsx", false));
  SapmModule described_module = ReadSapmModule(Repack(module_, "described_module.xlsx", true));
  EXPECT_EQ(std::memcmp(&plain_module, &described_module, sizeof(SapmModule)), 0);
  EXPECT_NE(plain_module.A[0], 0);
}

TEST_F(WorkbookArchivesTest, APartThatDoesNotMatchItsChecksumIsStillRefused) {
  for (bool described : {false, true}) {
    SCOPED_TRACE(described ? "with data descriptors" : "plain");
    fs::path file = Repack(shapes_, "damaged.xlsx", described, "xl/worksheets/sheet1.xml");
    try {
      ReadLoadShapes(file, "All");
      ADD_FAILURE() << "a damaged part was read";
    } catch (const std::exception& e) {
      EXPECT_THAT(e.what(), HasSubstr("damaged.xlsx"));
      EXPECT_THAT(e.what(), HasSubstr("sheet1.xml is damaged"));
    }
  }
}

TEST_F(WorkbookArchivesTest, ACompressedSizeLargerThanTheFileIsRefusedWithoutAllocatingIt) {
  fs::path file = Repack(shapes_, "claims.xlsx", true);
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The central header of the sheet: its compressed size, 20 bytes in, made 2 GiB.
  size_t name = bytes.rfind("xl/worksheets/sheet1.xml");
  size_t header = bytes.rfind("PK\x01\x02", name);
  ASSERT_NE(header, std::string::npos);
  bytes.replace(header + 20, 4, std::string("\xff\xff\xff\x7f", 4));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  try {
    ReadLoadShapes(file, "All");
    ADD_FAILURE() << "a part larger than its file was read";
  } catch (const std::exception& e) {
    EXPECT_THAT(e.what(), HasSubstr("sheet1.xml is damaged"));
  }
}

}  // namespace
}  // namespace corvatel
