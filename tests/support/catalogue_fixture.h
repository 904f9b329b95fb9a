// The fixture of the bad-input catalogue: a fresh data folder holding the inputs of a one-year
// Solar PV case and a fake model set up for it, a run of the whole program in a child process
// bounded in memory and time, and the checks of what a refused or an accepted input leaves
// behind. It also counts the inputs tried by kind and prints the counts when the binary ends.
#ifndef CORVATEL_TESTS_SUPPORT_CATALOGUE_FIXTURE_H_
#define CORVATEL_TESTS_SUPPORT_CATALOGUE_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/fake_workbook.h"

namespace corvatel::testing {

inline constexpr char kRunDate[] = "20211231";  // the machine's local date in every run
inline constexpr char kWeatherName[] = "wx.csv";
inline constexpr char kAvoidedCostName[] = "PG&E_CZ_04_20200625.csv";

// The kinds of input the catalogue counts, in the order the count line shows them.
inline constexpr const char* kInputKinds[] = {"load shapes",   "PV module",   "weather",
                                              "avoided costs", "model cells", "batch rows"};

// Adds one to the inputs tried of `kind`.
// REQUIRES: `kind` is one of kInputKinds (checked: a failure of the current test).
void CountTried(const std::string& kind);

// One run of the program, as it ended.
struct Outcome {
  int status = -1;  // -1 when the run did not end by itself
  std::string out, err;
  std::vector<std::string> calls;  // the host calls, in order
  std::string fingerprint;         // the results that tell one accepted input's run from another's
};

// Where the program's order puts the check that refuses an input, and so what the run has
// done before it stops.
enum class Stage {
  kStartUp,       // during start-up: no output folder made, nothing written to the model
  kBeforeWrites,  // after start-up made the output folders, before the first write to the model
  kDuringRun,     // after the Pre pass wrote to the model: still no model copy, no report
};

struct BadInput {
  std::string name;
  std::function<void()> spoil;       // changes the fresh data folder or model
  std::vector<std::string> message;  // fragments the error must hold
};

class CatalogueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void TearDown() override;

  // The data folder of the current test.
  static std::filesystem::path Folder();

  // Copies the template inputs into Folder() and sets up a fresh model for them: the case
  // "Case A" of Load ID "L1", a 5 kW DC PV array over 1 year, PG&E in zone 04.
  void Fresh();

  std::filesystem::path LoadShapeFile() const;
  std::filesystem::path ModuleFile() const;
  std::filesystem::path WeatherFile() const;
  std::filesystem::path AvoidedCostFile() const;
  host::FakeSheet& Inputs() { return model_->sheet("Inputs"); }

  // Runs the program in a child process; a run that crashes, hangs or runs out of memory
  // fails the test and gives status -1.
  Outcome Run();

  // Status 1; an error naming `file` (unless empty), holding every fragment and all of it
  // UTF-8; no timing line, no model copy, and the output folders and the model as `stage`
  // leaves them.
  void ExpectRefused(const Outcome& outcome, const std::filesystem::path& file,
                     const std::vector<std::string>& message, Stage stage);

  // Status 0, no error, the model copy saved and both reports written.
  void ExpectAccepted(const Outcome& outcome);

  // Runs each case on a fresh folder and model, expects it refused and counts it as `kind`.
  void Catalogue(const std::string& kind, const std::function<std::filesystem::path()>& file,
                 Stage stage, const std::vector<BadInput>& cases);

  std::filesystem::path folder_;
  std::unique_ptr<host::FakeApplication> app_;
  host::FakeWorkbook* model_ = nullptr;

 private:
  std::string Fingerprint();

  static std::filesystem::path root_;
};

}  // namespace corvatel::testing

#endif  // CORVATEL_TESTS_SUPPORT_CATALOGUE_FIXTURE_H_
