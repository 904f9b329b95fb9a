// Times what the formula engine's start reads of a model workbook: opening it, then every
// sheet's constants and formulas. Prints one cold pass (the first, as a run's start meets
// it) with the process's peak resident memory after it, and Google Benchmark's figures for the
// warm passes after it. The memory alone, for a workbook with a part padded to a gigabyte:
//
//   xlsx_reader_bench MODEL.xlsm [--benchmark_... flags]
//   xlsx_reader_bench PADDED.xlsm --benchmark_filter=none
#include <benchmark/benchmark.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdio>
#include <string>

#include "io/xlsx_reader.h"

namespace {

std::string model;

struct Counts {
  long constants = 0, formulas = 0;
};

Counts LoadWhole() {
  Counts counts;
  corvatel::XlsxWorkbook book(model);
  for (const std::string& sheet : book.SheetNames()) {
    book.ReadConstants(sheet, [&](const corvatel::XlsxConstantCell&) { ++counts.constants; });
    book.ReadFormulas(sheet, [&](const corvatel::XlsxFormulaCell&) { ++counts.formulas; });
  }
  return counts;
}

void BM_OpenWorkbook(benchmark::State& state) {
  for (auto _ : state) corvatel::XlsxWorkbook book(model);
}
BENCHMARK(BM_OpenWorkbook)->Unit(benchmark::kMillisecond);

void BM_ConstantsAndFormulas(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LoadWhole());
}
BENCHMARK(BM_ConstantsAndFormulas)->Unit(benchmark::kMillisecond);

template <bool kConstants>
void BM_OneKind(benchmark::State& state) {
  corvatel::XlsxWorkbook book(model);
  for (auto _ : state) {
    long cells = 0;
    for (const std::string& sheet : book.SheetNames()) {
      if (kConstants)
        book.ReadConstants(sheet, [&](const corvatel::XlsxConstantCell&) { ++cells; });
      else
        book.ReadFormulas(sheet, [&](const corvatel::XlsxFormulaCell&) { ++cells; });
    }
    benchmark::DoNotOptimize(cells);
  }
}
BENCHMARK(BM_OneKind<true>)->Name("BM_ReadConstants")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneKind<false>)->Name("BM_ReadFormulas")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s MODEL.xlsm [--benchmark_... flags]\n", argv[0]);
    return 2;
  }
  model = argv[1];
  auto start = std::chrono::steady_clock::now();
  Counts counts = LoadWhole();
  std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - start;
  std::printf("first pass: %ld constants, %ld formulas in %.0f ms\n", counts.constants,
              counts.formulas, first.count());
#ifndef _WIN32
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory: %ld MB\n", usage.ru_maxrss / 1024);  // ru_maxrss is in KiB
#endif
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
