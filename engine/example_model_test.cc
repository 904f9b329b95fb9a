// The example model as LibreOffice saved it (its batch copy, made by make_model): every formula
// cell computed by the engine from the file gives the result saved with it. Skipped when the
// model has not been made (it needs LibreOffice): CORVATEL_MODEL_WORKBOOK names another copy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/workbook/workbook.h"

namespace corvatel::engine {
inline void PrintTo(const Value& value, std::ostream* out) { *out << Describe(value); }
}  // namespace corvatel::engine

namespace corvatel::engine {
namespace {

std::filesystem::path ModelFile() {
  if (const char* file = std::getenv("CORVATEL_MODEL_WORKBOOK")) return file;
  return CORVATEL_EXAMPLE_MODEL;
}

bool Agree(const Value& saved, const Value& computed) {
  if (saved.is_number() && computed.is_number()) {
    double a = saved.number(), b = computed.number();
    return a == b || std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
  }
  // LibreOffice saves an empty text result as an empty string.
  return saved == computed;
}

// Cells where Excel's published rule and LibreOffice, which saved the file, differ, with the
// formula that makes them differ (a model made since writes it so that both agree). Each is
// checked to give Excel's result, then set to LibreOffice's so that every cell it feeds can be
// compared with what LibreOffice saved.
struct Difference {
  const char* sheet;
  int row, column;
  const char* formula;
  Value excel;
  const char* why;
};
const Difference kDifferences[] = {
    // https://support.microsoft.com/en-us/office/sumproduct-function-16753e75-9f68-4874-94ac-4d2145a2fd2e
    {"byMonthBills", 9, 5,
     "IF(SUMPRODUCT(EXACT(Lookups!$B$5:$B$40,$E$4))=0,NA(),SUMPRODUCT(EXACT(Lookups!$B$5:$B$40,"
     "$E$4)*(ROW(Lookups!$B$5:$B$40)-4)))",
     Value::Err(Error::kNA),
     "SUMPRODUCT counts EXACT's booleans as 0 in Excel, as 1 and 0 in LibreOffice"},
};

TEST(ExampleModelTest, RecalculatingTheSavedFileReproducesEverySavedResult) {
  std::filesystem::path file = ModelFile();
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " has not been made";
  auto book = Workbook::Open(file);
  std::vector<FormulaReport> reports = book->CheckFormulas();
  bool set = false;
  for (const Difference& d : kDifferences) {
    CellAddress cell{book->SheetIndex(d.sheet), d.row, d.column};
    auto report = std::find_if(reports.begin(), reports.end(),
                               [&](const FormulaReport& r) { return r.cell == cell; });
    if (report == reports.end() || report->formula != d.formula || !report->saved) continue;
    EXPECT_EQ(report->computed, d.excel) << d.why;
    book->Set(cell.sheet, cell.row, cell.column, *report->saved);
    set = true;
  }
  if (set) reports = book->CheckFormulas();
  EXPECT_GT(reports.size(), 81000u);
  int disagreements = 0;
  for (const FormulaReport& r : reports) {
    if (r.state != FormulaReport::State::kComputed) {
      ADD_FAILURE() << book->CellName(r.cell) << " =" << r.formula
                    << ": not computed: " << r.detail;
      if (++disagreements > 20) break;
      continue;
    }
    if (!r.saved || Agree(*r.saved, *r.computed)) continue;
    ADD_FAILURE() << book->CellName(r.cell) << " =" << r.formula << ": saved " << Describe(*r.saved)
                  << ", computed " << Describe(*r.computed);
    if (++disagreements > 20) break;
  }
}

}  // namespace
}  // namespace corvatel::engine
