#include "engine/eval/cell_source.h"

#include <chrono>
#include <ctime>
#include <random>
#include <string>

namespace corvatel::engine {

double CellSource::Now() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  NumberOrError day =
      DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date_system());
  return day.number() + TimeFraction(local.tm_hour, local.tm_min, local.tm_sec);
}

double CellSource::Random() {
  thread_local std::mt19937_64 source{std::random_device{}()};
  return std::uniform_real_distribution<double>(0, 1)(source);
}

namespace {

[[noreturn]] void WorkbookDoesNotSay(const char* what) {
  throw CannotCompute(std::string("the workbook does not tell the engine ") + what);
}

}  // namespace

CellSource::RowState CellSource::RowShown(int, int) { WorkbookDoesNotSay("which rows are hidden"); }
bool CellSource::IsSubtotalCell(int, int, int) {
  WorkbookDoesNotSay("which cells hold SUBTOTAL formulas");
}
bool CellSource::IsAggregateCell(int, int, int) {
  WorkbookDoesNotSay("which cells hold AGGREGATE formulas");
}
int CellSource::FindSheetIndex(std::string_view) { WorkbookDoesNotSay("its sheets by name"); }
int CellSource::FindNameIndex(std::string_view, int) { WorkbookDoesNotSay("its names by text"); }
std::optional<std::string> CellSource::FormulaText(int, int, int) {
  WorkbookDoesNotSay("its formulas' texts");
}
int CellSource::SheetCount() { WorkbookDoesNotSay("how many sheets it has"); }
std::optional<cells::RangeAddress> CellSource::SpillRange(int, int, int) {
  WorkbookDoesNotSay("the ranges its array formulas fill");
}

}  // namespace corvatel::engine
