// The program's own engine against LibreOffice on the example model's formula families, under
// the inputs a run varies (the rate and year the bills are for, the generator's size and life,
// the hourly load, the utility): after each change both compute, and every formula cell of the
// model is compared (numbers within 1e-9 relative, texts exactly, errors by Excel's name).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/workbook/workbook.h"
#include "host/libreoffice/office_errors.h"
#include "host/libreoffice/office_formulas.h"
#include "host/libreoffice/office_process.h"
#include "host/libreoffice/pipe_name.h"
#include "host/libreoffice/uno_host.h"
#include "io/xlsx_reader.h"
#include "tests/e2e_support.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using engine::Value;

// "" when the office's and the engine's result agree, else both, for a message.
std::string Disagreement(const host::OfficeResult& office, const Value& engine) {
  using Kind = host::OfficeResult::Kind;
  bool same = false;
  switch (office.kind) {
    case Kind::kEmpty:
      same = engine.is_empty() || (engine.is_number() && engine.number() == 0) ||
             (engine.is_text() && engine.text().empty());
      break;
    case Kind::kNumber: {
      double number = engine.is_boolean() ? (engine.boolean() ? 1 : 0)
                      : engine.is_number() ? engine.number()
                                           : std::nan("");
      same = number == office.number ||
             std::fabs(number - office.number) <=
                 1e-9 * std::max(std::fabs(number), std::fabs(office.number));
      break;
    }
    case Kind::kText:
      same = engine.is_text() && engine.text() == office.text;
      break;
    case Kind::kError:
      same = engine.is_error() &&
             host::ExcelErrorOf(office.text) == engine::ErrorText(engine.error());
      break;
  }
  if (same) return "";
  std::string shown = office.kind == Kind::kNumber ? cells::NumberText(office.number)
                      : office.kind == Kind::kEmpty ? std::string("empty")
                                                    : office.text;
  return "office " + shown + ", engine " + engine::Describe(engine);
}

TEST(EngineDifferentialTest, EveryFormulaCellAgreesWithTheOfficeUnderTheInputsARunVaries) {
  fs::path folder = fs::temp_directory_path() / ("corvatel-differential-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::path model = testing::MakeModelFolder(folder, "--mode N --tech 'Solar PV + Storage'");
  ASSERT_FALSE(model.empty());

  std::map<std::string, std::vector<std::pair<int, int>>> formulas;  // by sheet
  XlsxWorkbook file(model);
  for (const std::string& sheet : file.SheetNames())
    file.ReadFormulas(sheet, [&](const XlsxFormulaCell& cell) {
      formulas[sheet].emplace_back(cell.row, cell.column);
    });

  host::OfficeProcess office = host::OfficeProcess::Start(host::NewPipeName("differential"));
  {
    auto host = host::LibreOfficeHost::Attach(office.pipe_name());
    host::Workbook& calc = host->OpenHidden(model);
    calc.HoldCalculation();
    auto engine = engine::Workbook::Open(model);

    auto both = [&](const std::string& sheet, const std::string& a1, const host::Block& block) {
      calc.GetSheet(sheet).Write(a1, block);
      cells::RangeAddress range = cells::RangeAddress::Parse(a1);
      for (int r = 0; r < range.rows(); ++r)
        for (int c = 0; c < range.columns(); ++c) {
          const cells::Value& v = block[r][c];
          engine->Set(sheet, range.first_row + r, range.first_column + c,
                      v.is_number() ? Value::Number(v.number())
                      : v.is_text() ? Value::Text(v.text())
                                    : Value());
        }
    };
    // The hourly load, as the model holds it, scaled.
    host::Block load = calc.GetSheet("HourlyProfile").Read("F6:F8765");
    for (auto& row : load)
      if (row[0].is_number()) row[0] = row[0].number() * 1.7;
    // A rate of the rate table other than the model's own.
    std::string rate = calc.GetSheet("Lookups").ReadCell("B7").text();

    struct Change {
      const char* what;
      std::function<void()> apply;
    } changes[] = {
        {"as saved", [] {}},
        {"another rate, year 7",
         [&] {
           both("byMonthBills", "E4", {{rate}});
           both("byMonthBills", "E6", {{7.0}});
         }},
        {"size, life and degradation",
         [&] {
           both("Inputs", "C23", {{250.0}});
           both("Inputs", "C25", {{20.0}});
           both("Inputs", "C28", {{0.01}});
         }},
        {"the hourly load scaled", [&] { both("HourlyProfile", "F6:F8765", load); }},
        {"another utility",
         [&] {
           both("Inputs", "C8", {{"SCE"}});
           both("Inputs", "C9", {{"Territory 9, CZ 09"}});
         }},
    };
    bool first = true;
    for (const Change& change : changes) {
      SCOPED_TRACE(change.what);
      change.apply();
      // Everything first, as the program's start does; then what the change reaches.
      if (first) {
        calc.RefreshAll();
        engine->RecalculateAll();
        first = false;
      } else {
        calc.Calculate();
        engine->Calculate();
      }
      int differences = 0;
      for (const auto& [sheet, cells] : formulas) {
        std::vector<host::OfficeResult> results = host::FormulaResults(calc, sheet, cells);
        for (size_t i = 0; i < cells.size() && differences < 10; ++i) {
          std::string why;
          try {
            why = Disagreement(results[i], engine->Get(sheet, cells[i].first, cells[i].second));
          } catch (const engine::EngineError& e) {
            why = e.what();
          }
          if (!why.empty()) {
            ++differences;
            ADD_FAILURE() << sheet << "!"
                          << cells::RangeAddress::FromCorners(cells[i].first, cells[i].second,
                                                             cells[i].first, cells[i].second)
                                 .ToA1()
                          << ": " << why;
          }
        }
      }
    }
  }
  office.Stop();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace corvatel
