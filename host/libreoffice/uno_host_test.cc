// Runs against a real headless LibreOffice, started once for the suite on a pipe of its own.
#include "host/libreoffice/uno_host.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "host/libreoffice/office_process.h"

namespace corvatel::host {
namespace {

namespace fs = std::filesystem;

// Starting an office is slow, so one office and one connection serve all tests, while each test
// gets a fresh folder. Tests must close the documents they open, or later ones would find them.
class UnoHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Start() returns only once the pipe accepts, so Attach() needs no waiting time.
    office_ = new OfficeProcess(OfficeProcess::Start(Pipe()));
    host_ = LibreOfficeHost::Attach(Pipe()).release();
  }
  static void TearDownTestSuite() {
    // The host holds references into the office, so it goes first, while the office is still there
    // to release them.
    delete host_;
    delete office_;
  }
  // The process id keeps test programs running at the same time on pipes of their own; the folder
  // name uses it for the same reason.
  static std::string Pipe() { return "corvatel_uno_host_test_" + std::to_string(getpid()); }

  void SetUp() override {
    // Each test in this process gets the same path, so TearDown() has to remove the folder for the
    // next one to start empty.
    folder_ = fs::temp_directory_path() / ("corvatel-uno-test-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static OfficeProcess* office_;
  static LibreOfficeHost* host_;
  fs::path folder_;
};

OfficeProcess* UnoHostTest::office_ = nullptr;
LibreOfficeHost* UnoHostTest::host_ = nullptr;

TEST_F(UnoHostTest, BlocksRoundTripWithNumbersTextsAndEmptyCells) {
  auto workbook = host_->NewWorkbook({"HourlyProfile", "Inputs"});
  Sheet& sheet = workbook->GetSheet("HourlyProfile");
  // A5:I8765 is 8765 - 5 + 1 = 8761 rows by 9 columns, a heading and 8760 rows of data.
  Block block(8761, std::vector<cells::Value>(9));
  // Column 1 holds texts that look like dates and must not be turned into numbers. Column 0 is
  // left empty in every seventh row, and the other cells hold numbers, such as 1 * 0.25 + 2 = 2.25
  // at r = 1, c = 2.
  for (int r = 0; r < 8761; ++r)
    for (int c = 0; c < 9; ++c)
      if (r == 0)
        block[r][c] = "H" + std::to_string(c);
      else if (c == 1)
        block[r][c] = "03/08/2020";
      else if (c != 0 || r % 7 != 0)
        block[r][c] = r * 0.25 + c;
  block[5][0] = "=1+1";     // a text that looks like a formula stays a text
  block[6][0] = "0123";     // and one that looks like a number stays a text
  block[7][0] = "Zürich ☀";  // non-ASCII text survives
  sheet.Write("A5:I8765", block);
  EXPECT_EQ(sheet.Read("A5:I8765"), block);
  // The block starts in row 5, so block[5][0] lands in A10.
  EXPECT_EQ(sheet.ReadCell("A10"), cells::Value("=1+1"));
  EXPECT_TRUE(sheet.ReadCell("J10").is_empty());  // never written

  sheet.Fill("H6:I8765", 0);
  EXPECT_EQ(sheet.ReadCell("H8765"), cells::Value(0));
  // G lies just left of the filled range and must keep its value. Row 8765 is block[8760] and G is
  // index 6, so that is 8760 * 0.25 + 6 = 2196.
  EXPECT_EQ(sheet.ReadCell("G8765"), block[8760][6]);
  // An empty Value clears the cells: it is written as an empty text, which reads back as empty.
  sheet.Fill("H6:I8765", cells::Value());
  EXPECT_TRUE(sheet.ReadCell("I6").is_empty());
  workbook->Close();
}

TEST_F(UnoHostTest, RefreshRecalculatesAndErrorCellsReadAsTheirText) {
  auto workbook = host_->NewWorkbook({"Calc"});
  // Fills B1:B3 with =A1*2, =A2*2 and =A3*2. The inputs are written afterwards, so the results
  // depend on the refresh.
  LibreOfficeHost::SetFormula(*workbook, "Calc", "B1", "=A1*2", 2);
  LibreOfficeHost::SetFormula(*workbook, "Calc", "C1", "=1/0");
  LibreOfficeHost::SetFormula(*workbook, "Calc", "C2", "=NA()");
  LibreOfficeHost::SetFormula(*workbook, "Calc", "C3", "=\"\"");
  LibreOfficeHost::SetFormula(*workbook, "Calc", "C4", "=SQRT(-1)");  // shown as Err:502
  Sheet& sheet = workbook->GetSheet("Calc");
  sheet.Write("A1:A3", {{21.0}, {1.5}, {"x"}});
  workbook->RefreshAll();
  // 21 and 1.5 double to 42 and 3, and the text "x" cannot be multiplied. C3 holds a formula
  // returning an empty text and B4 was never written; both read as empty.
  EXPECT_EQ(sheet.Read("B1:C4"), (Block{{42.0, "#DIV/0!"},
                                        {3.0, "#N/A"},
                                        {"#VALUE!", cells::Value()},
                                        {cells::Value(), "Err:502"}}));
  workbook->Close();
}

TEST_F(UnoHostTest, SaveAsLeavesAnOpenableCopyAndFindsWorkbooksByFileName) {
  auto workbook = host_->NewWorkbook({"Inputs"});
  workbook->GetSheet("Inputs").Write("A1:B1", {{"case é", 7.0}});
  // Spaces, brackets and an accent check that the path survives being turned into a URL and back.
  fs::path copy = folder_ / "my model (v2) é.xlsm";
  workbook->SaveAs(copy.string());
  workbook->Close();
  ASSERT_TRUE(fs::exists(copy));

  Workbook& reopened = host_->OpenHidden(copy);
  EXPECT_EQ(reopened.FullName(), copy.string());
  // The same address shows that the cached wrapper was returned, not a second one for the same
  // document.
  EXPECT_EQ(&host_->GetWorkbook("my model (v2) é.xlsm"), &reopened);
  EXPECT_EQ(reopened.GetSheet("Inputs").Read("A1:B1"), (Block{{"case é", 7.0}}));
  reopened.Close();
  // LibreOffice keeps this lock file beside an open document, so its absence shows that Close()
  // really closed it.
  EXPECT_FALSE(fs::exists(folder_ / ".~lock.my model (v2) é.xlsm#"));
}

TEST_F(UnoHostTest, SaveAsReplacesAnEarlierFileOnlyWithACompleteCopy) {
  auto workbook = host_->NewWorkbook({"Inputs"});
  workbook->GetSheet("Inputs").Write("A1", {{"second"}});
  fs::path folder = folder_ / "copies";  // made by SaveAs
  fs::path copy = folder / "m.xlsm";
  workbook->SaveAs(copy.string());
  // Leaves a file of 15 bytes in place of the copy, so a size above 1000 after the next save can
  // only come from a full replacement.
  std::ofstream(copy, std::ios::trunc) << "an earlier copy";
  workbook->SaveAs(copy.string());
  EXPECT_GT(fs::file_size(copy), 1000u);

  // A folder under the final name cannot be replaced by a file, so the save has to fail and leave
  // the folder there.
  fs::path blocked = folder / "blocked.xlsm";
  fs::create_directory(blocked);
  try {
    workbook->SaveAs(blocked.string());
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("a folder of that name stands in its place"));
  }
  workbook->Close();
  EXPECT_TRUE(fs::is_directory(blocked));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Checks both outcomes at once: neither the successful saves nor the refused one left its
  // temporary file behind.
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("m.xlsm", "blocked.xlsm"));  // no temporary

  Workbook& reopened = host_->OpenHidden(copy);
  EXPECT_EQ(reopened.GetSheet("Inputs").ReadCell("A1"), cells::Value("second"));
  reopened.Close();
}

TEST_F(UnoHostTest, AModelOpenTwiceInOneOfficeIsRefusedNamingBoth) {
  // Two runs' models in one office: neither may be taken for the other.
  std::vector<fs::path> copies = {folder_ / "run a" / "Corvatel_Model.xlsm",
                                  folder_ / "run b" / "Corvatel_Model.xlsm"};
  // Each copy is saved and closed in turn, so no two of them are open yet. SaveAs() makes the "run
  // a" and "run b" folders.
  for (const fs::path& copy : copies) {
    auto workbook = host_->NewWorkbook({"Inputs"});
    workbook->GetSheet("Inputs").Write("A1", {{copy.parent_path().filename().string()}});
    workbook->SaveAs(copy.string());
    workbook->Close();
  }
  Workbook& first = host_->OpenHidden(copies[0]);
  EXPECT_EQ(&host_->GetWorkbook("Corvatel_Model.xlsm"), &first);
  auto refused = [&](const std::function<void()>& call) {
    try {
      call();
      ADD_FAILURE() << "a workbook was taken";
    } catch (const HostError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr("holds 2 open workbooks named Corvatel_Model.xlsm: "));
      EXPECT_THAT(e.what(), ::testing::HasSubstr(copies[0].string()));
      EXPECT_THAT(e.what(), ::testing::HasSubstr(copies[1].string()));
    }
  };
  // The second copy is loaded before the refusal, so it is open for the next check, where the
  // wrapper cached for the first must not be returned either.
  refused([&] { host_->OpenHidden(copies[1]); });
  // Also where the first was found before the second came.
  refused([&] { host_->GetWorkbook("Corvatel_Model.xlsm"); });
  host_->CloseAllDocuments();
  EXPECT_THROW(host_->GetWorkbook("Corvatel_Model.xlsm"), HostError);
}

TEST_F(UnoHostTest, TheOfficeNamesItselfAndItsVersion) {
  // The expression has to match the whole text, so an empty name or version fails.
  EXPECT_THAT(host_->Describe(), ::testing::MatchesRegex("LibreOffice [0-9]+\\.[0-9]+[0-9.]*"));
}

TEST_F(UnoHostTest, FailuresNameWhatIsMissing) {
  auto workbook = host_->NewWorkbook({"Inputs"});
  try {
    workbook->GetSheet("Lookups");
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_NE(std::string(e.what()).find("\"Lookups\""), std::string::npos) << e.what();
  }
  EXPECT_THROW(host_->GetWorkbook("Corvatel_Model.xlsm"), HostError);
  // NaN and infinity are refused while the value is being converted, before anything is sent to
  // the office.
  EXPECT_THROW(workbook->GetSheet("Inputs").Fill("A1", std::nan("")), HostError);
  EXPECT_THROW(
      workbook->GetSheet("Inputs").Fill("A1", std::numeric_limits<double>::infinity()),
      HostError);
  workbook->Close();
  EXPECT_THROW(LibreOfficeHost::Attach("corvatel_nobody_listens_here"), HostError);
}

TEST_F(UnoHostTest, AnOfficeThatDiesMidRunIsReportedAsGone) {
  // A pipe and office of its own, so that killing it leaves the suite's shared office running.
  std::string pipe = Pipe() + "_doomed";
  OfficeProcess doomed = OfficeProcess::Start(pipe);
  auto host = LibreOfficeHost::Attach(pipe);
  auto workbook = host->NewWorkbook({"Inputs"});
  // The negative id signals the whole process group, so the processes soffice started die with it.
  // The read below then meets a broken connection, which must arrive as a HostError and not end
  // the test program by SIGPIPE.
  kill(-doomed.pid(), SIGKILL);
  try {
    workbook->GetSheet("Inputs").ReadCell("A1");
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_NE(std::string(e.what()).find("went away"), std::string::npos) << e.what();
  }
  // The processes are already dead, but Stop() still has the socket files to remove.
  doomed.Stop();
  EXPECT_FALSE(doomed.Running());
  // A killed office cannot remove its pipes' socket files; Stop does.
  EXPECT_FALSE(doomed.pipe_files().empty());
  for (const fs::path& file : doomed.pipe_files()) EXPECT_FALSE(fs::exists(file)) << file;
}

// An office leaves nothing in the user's home or in /tmp: its caches and temporary files live
// in its profile, and the socket files of its pipe and of its single-instance pipe go with it.
TEST_F(UnoHostTest, AnOfficeLeavesNothingBehind) {
  fs::path home = folder_ / "home";
  fs::create_directories(home);
  std::map<std::string, std::optional<std::string>> saved;
  // With these variables unset and HOME pointing at an empty folder, anything the office writes to
  // its default places ends up there. A variable that was not set is saved as nullopt, so that it
  // can be unset again.
  for (const char* variable : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
    const char* value = std::getenv(variable);
    saved[variable] = value ? std::optional<std::string>(value) : std::nullopt;
    unsetenv(variable);
  }
  setenv("HOME", home.c_str(), 1);
  std::vector<fs::path> files;
  {
    OfficeProcess office = OfficeProcess::Start(Pipe() + "_tidy");
    // The office received its environment when it started, so the test program's own can be put
    // back at once.
    for (const auto& [variable, value] : saved)
      value ? setenv(variable.c_str(), value->c_str(), 1) : unsetenv(variable.c_str());
    auto host = LibreOfficeHost::Attach(Pipe() + "_tidy");
    auto workbook = host->NewWorkbook({"Inputs"});
    workbook->GetSheet("Inputs").Write("A1", Block{{cells::Value("Corvatel")}});
    workbook->SaveAs((folder_ / "tidy.xlsx").string());
    // Copied, because the list belongs to `office`, which is gone when the files are checked after
    // the block.
    files = office.pipe_files();
    ASSERT_EQ(files.size(), 2u) << "the accept pipe and the single-instance pipe: "
                                << testing::PrintToString(files);
    // Seeing the sockets while the office runs gives the later check its meaning: they existed and
    // were removed.
    for (const fs::path& file : files) EXPECT_TRUE(fs::is_socket(file)) << file;
    EXPECT_THAT(files, testing::Contains(fs::path("/tmp") / ("OSL_PIPE_" + std::to_string(getuid()) +
                                                             "_" + Pipe() + "_tidy")));
  }  // the office is stopped here, as it is after a run
  for (const fs::path& file : files) EXPECT_FALSE(fs::exists(file)) << file;
  std::vector<fs::path> left;
  // Walks the folder recursively, so even an empty folder made by the office counts as something
  // left behind.
  for (const auto& entry : fs::recursive_directory_iterator(home)) left.push_back(entry.path());
  EXPECT_THAT(left, testing::IsEmpty());
}

}  // namespace
}  // namespace corvatel::host
