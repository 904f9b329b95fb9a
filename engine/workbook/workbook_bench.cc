// Prints the engine's times on the example model (81,517 formulas, 8,760-row hourly families,
// SUMIFS over whole hourly columns): opening and parsing the file, computing every formula,
// and computing again after a few inputs on the sheet Inputs change, after the rate's utility
// changes (which every hourly row reads), after the year changes, and after a new hourly profile
// is written cell by cell and as a run writes one (a block a column), and after a storage run's
// later year writes its load again as it was and its battery's hours anew. LibreOffice takes
// about 40 ms to recalculate the model after changed cells.
//
//   engine_workbook_bench [--benchmark_filter=...]   (CORVATEL_MODEL_WORKBOOK: the model)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/workbook/workbook.h"
#include "cells/range_address.h"

namespace {

using corvatel::engine::Value;
using corvatel::engine::Workbook;

std::filesystem::path ModelFile() {
  if (const char* file = std::getenv("CORVATEL_MODEL_WORKBOOK")) return file;
  return CORVATEL_EXAMPLE_MODEL;
}

void BM_OpenAndParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Workbook::Open(ModelFile()));
}
BENCHMARK(BM_OpenAndParse)->Unit(benchmark::kMillisecond);

void BM_RecalculateAll(benchmark::State& state) {
  auto book = Workbook::Open(ModelFile());
  for (auto _ : state) book->RecalculateAll();
  state.counters["formulas"] = static_cast<double>(book->last_calculation_size());
}
BENCHMARK(BM_RecalculateAll)->Unit(benchmark::kMillisecond);

// Generator size, upfront cost, O&M cost and the NEM cost escalator: what a batch's runs vary.
void BM_CalculateAfterInputs(benchmark::State& state) {
  auto book = Workbook::Open(ModelFile());
  book->RecalculateAll();
  int run = 0;
  for (auto _ : state) {
    ++run;
    book->Set("Inputs", 23, 3, Value::Number(5 + run % 7));
    book->Set("Inputs", 24, 3, Value::Number(3000 + run % 11));
    book->Set("Inputs", 29, 3, Value::Number(20 + run % 3));
    book->Set("Inputs", 8, 8, Value::Number(0.02 + run % 5 * 0.001));
    book->Calculate();
  }
  state.counters["formulas"] = static_cast<double>(book->last_calculation_size());
}
BENCHMARK(BM_CalculateAfterInputs)->Unit(benchmark::kMicrosecond);

// The utility, read by a formula on every hourly row.
void BM_CalculateAfterUtility(benchmark::State& state) {
  auto book = Workbook::Open(ModelFile());
  book->RecalculateAll();
  int run = 0;
  for (auto _ : state) {
    book->Set("Inputs", 8, 3, Value::Text(++run % 2 ? "SDG&E" : "PG&E"));
    book->Calculate();
  }
  state.counters["formulas"] = static_cast<double>(book->last_calculation_size());
}
BENCHMARK(BM_CalculateAfterUtility)->Unit(benchmark::kMillisecond);

// The year the bills are for, which a run sets once a year of its life: the avoided cost of
// every hour follows it.
void BM_CalculateAfterYear(benchmark::State& state) {
  auto book = Workbook::Open(ModelFile());
  book->RecalculateAll();
  int run = 0;
  for (auto _ : state) {
    book->Set("byMonthBills", 6, 5, Value::Number(2020 + ++run % 20));
    book->Calculate();
  }
  state.counters["formulas"] = static_cast<double>(book->last_calculation_size());
}
BENCHMARK(BM_CalculateAfterYear)->Unit(benchmark::kMillisecond);

// A new load and generation profile on HourlyProfile (columns G to I of the 8,760 rows).
void BM_CalculateAfterProfile(benchmark::State& state) {
  auto book = Workbook::Open(ModelFile());
  book->RecalculateAll();
  int run = 0;
  for (auto _ : state) {
    ++run;
    for (int k = 0; k < 8760; ++k) {
      book->Set("HourlyProfile", 6 + k, 7, Value::Number(0.5 + (k % 24) * 0.05 + run * 0.01));
      book->Set("HourlyProfile", 6 + k, 8, Value::Number(k % 24 == 12 ? 2.0 : 0.0));
      book->Set("HourlyProfile", 6 + k, 9, Value::Number(0));
    }
    book->Calculate();
  }
  state.counters["formulas"] = static_cast<double>(book->last_calculation_size());
}
BENCHMARK(BM_CalculateAfterProfile)->Unit(benchmark::kMillisecond);

// The same profile written as the native host writes a run's: a block for each column, whose
// readers are found once for the block.
void BM_CalculateAfterProfileBlocks(benchmark::State& state) {
  auto book = Workbook::Open(ModelFile());
  book->RecalculateAll();
  const int sheet = book->SheetIndex("HourlyProfile");
  int run = 0;
  std::vector<Value> load(8760), generation(8760), storage(8760, Value::Number(0));
  for (int k = 0; k < 8760; ++k) generation[k] = Value::Number(k % 24 == 12 ? 2.0 : 0.0);
  for (auto _ : state) {
    ++run;
    for (int k = 0; k < 8760; ++k) load[k] = Value::Number(0.5 + (k % 24) * 0.05 + run * 0.01);
    book->SetBlock(sheet, corvatel::cells::RangeAddress::FromCorners(6, 7, 8765, 7), load);
    book->SetBlock(sheet, corvatel::cells::RangeAddress::FromCorners(6, 8, 8765, 8), generation);
    book->SetBlock(sheet, corvatel::cells::RangeAddress::FromCorners(6, 9, 8765, 9), storage);
    book->Calculate();
  }
  state.counters["formulas"] = static_cast<double>(book->last_calculation_size());
}
BENCHMARK(BM_CalculateAfterProfileBlocks)->Unit(benchmark::kMillisecond);

// A storage run's later year: the load written again as it was, the battery's column changed
// in half the hours. Only what reads those hours is computed.
void BM_CalculateAfterBatteryBlocks(benchmark::State& state) {
  auto book = Workbook::Open(ModelFile());
  book->RecalculateAll();
  const int sheet = book->SheetIndex("HourlyProfile");
  std::vector<Value> load(8760), battery(8760);
  for (int k = 0; k < 8760; ++k) load[k] = Value::Number(0.5 + (k % 24) * 0.05);
  int run = 0;
  for (auto _ : state) {
    ++run;
    for (int k = 0; k < 8760; ++k)
      battery[k] = Value::Number(k % 24 < 12 ? 0.0 : (k % 24 < 18 ? -0.5 : 0.5) * (run % 3));
    book->SetBlock(sheet, corvatel::cells::RangeAddress::FromCorners(6, 7, 8765, 7), load);
    book->SetBlock(sheet, corvatel::cells::RangeAddress::FromCorners(6, 9, 8765, 9), battery);
    book->Calculate();
  }
  state.counters["formulas"] = static_cast<double>(book->last_calculation_size());
}
BENCHMARK(BM_CalculateAfterBatteryBlocks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::filesystem::exists(ModelFile())) {
    std::fprintf(stderr, "engine_workbook_bench: %s has not been made (scripts/make-example)\n",
                 ModelFile().c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
