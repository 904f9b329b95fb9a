#include "check/office_check.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/workbook/workbook.h"
#include "host/libreoffice/office_formulas.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using cells::RangeAddress;

std::string OnOff(bool on) { return on ? "on" : "off"; }

// Compares the file's calculation settings with the office's, applies the file's where they
// differ and says what became of each.
std::vector<std::string> ApplySettingsOf(host::Workbook& workbook, const XlsxCalcSettings& file) {
  host::OfficeCalcSettings office = host::CalcSettingsOf(workbook);
  host::OfficeCalcSettings wanted = office;
  wanted.iterate = file.iterate;
  if (file.iterate) {
    wanted.iterate_count = file.iterate_count;
    wanted.iterate_delta = file.iterate_delta;
  }
  wanted.precision_as_shown = !file.full_precision;
  wanted.date1904 = file.date1904;
  bool differs = wanted.iterate != office.iterate ||
                 wanted.precision_as_shown != office.precision_as_shown ||
                 wanted.date1904 != office.date1904 ||
                 (file.iterate && (wanted.iterate_count != office.iterate_count ||
                                   wanted.iterate_delta != office.iterate_delta));
  host::OfficeCalcSettings now = office;
  if (differs) {
    host::SetCalcSettings(workbook, wanted);
    now = host::CalcSettingsOf(workbook);
  }
  auto line = [](const std::string& what, bool in_file, const std::string& detail, bool before,
                 bool after) {
    std::string text = what + ": " + OnOff(in_file) + " in the file" + detail;
    if (before == in_file) return text + "; the office applies it as it is";
    if (after == in_file)
      return text + "; the office had it " + OnOff(before) + " and now applies it";
    return text + "; the office cannot apply it (it stays " + OnOff(after) + ")";
  };
  char detail[96] = "";
  if (file.iterate)
    std::snprintf(detail, sizeof detail, " (at most %d iterations, to a change below %g)",
                  file.iterate_count, file.iterate_delta);
  return {
      line("iterative calculation", file.iterate, detail, office.iterate, now.iterate),
      line("precision as displayed", !file.full_precision, "", office.precision_as_shown,
           now.precision_as_shown),
      line("1904 date system", file.date1904, "", office.date1904, now.date1904),
  };
}

}  // namespace

std::vector<std::string> ApplyCalcSettings(host::Workbook& workbook, const fs::path& model_file) {
  return ApplySettingsOf(workbook, XlsxWorkbook(model_file).CalcSettings());
}

ModelComparison CompareModel(host::Application& host, host::Workbook& workbook,
                             const fs::path& model_file) {
  // The engine's graph traces the cells the program depends on: without it every cell would
  // pass for one the program does not depend on, hiding its disagreements.
  std::unique_ptr<engine::Workbook> engine;
  try {
    engine = engine::Workbook::Open(model_file);
  } catch (const engine::EngineError& e) {
    throw engine::EngineError("the program's own engine cannot read " + model_file.string() + ": " +
                              e.what() +
                              "; the cells the program depends on could not be traced, so the "
                              "model check cannot say which disagreements matter");
  }
  ModelComparison comparison;
  comparison.office = host.Describe();
  XlsxWorkbook book(model_file);
  std::vector<std::string> sheets = book.SheetNames();
  ReadFormulaCells(book, comparison);
  comparison.settings = ApplySettingsOf(workbook, book.CalcSettings());
  workbook.RefreshAll();

  std::vector<std::string> office_sheets = OfficeSheetNames(sheets, host::SheetNames(workbook));
  for (size_t s = 0; s < sheets.size(); ++s) {
    std::vector<std::pair<int, int>> positions;
    std::vector<CheckedCell*> of_sheet;
    for (CheckedCell& cell : comparison.cells)
      if (cell.sheet == sheets[s]) {
        positions.emplace_back(cell.row, cell.column);
        of_sheet.push_back(&cell);
      }
    std::vector<host::OfficeResult> results =
        host::FormulaResults(workbook, office_sheets[s], positions);
    for (size_t i = 0; i < of_sheet.size(); ++i) {
      of_sheet[i]->office = results[i];
      of_sheet[i]->agreement = Compare(of_sheet[i]->excel, of_sheet[i]->office);
    }
  }

  ClassifyUse(comparison, sheets, *engine);
  return comparison;
}

std::optional<std::string> CannotComputeWarning(host::Application& host, host::Workbook& workbook,
                                                const fs::path& model_file) {
  // Only what the warning needs, so that a run's start stays quick: the office's error cells
  // (one query a sheet), and of those the ones the program depends on that Excel saved a value
  // for.
  XlsxWorkbook book(model_file);
  workbook.RefreshAll();
  std::vector<std::string> sheets = book.SheetNames();
  std::vector<std::string> office_sheets = OfficeSheetNames(sheets, host::SheetNames(workbook));
  std::map<std::string, std::string> office_sheet;
  std::vector<cells::SheetRange> errors;
  for (size_t s = 0; s < sheets.size(); ++s) {
    office_sheet[sheets[s]] = office_sheets[s];
    for (const RangeAddress& range : host::FormulaErrorRanges(workbook, office_sheets[s]))
      errors.push_back({sheets[s], range});
  }
  if (errors.empty()) return std::nullopt;
  std::vector<CheckedCell> cells = FormulaCellsOf(book);
  // Which of them the program depends on, by the engine's graph of the model; where the engine
  // cannot read the model, every one of them is named rather than none.
  std::vector<bool> feeding(cells.size(), true);
  try {
    std::unique_ptr<engine::Workbook> engine = engine::Workbook::Open(model_file);
    std::vector<cells::SheetRange> reads = ProgramReadsIn(sheets);
    std::vector<engine::Area> read_areas;
    for (const cells::SheetRange& read : reads)
      if (std::optional<int> sheet = engine->FindSheet(read.sheet))
        read_areas.push_back({*sheet, read.range});
    std::vector<engine::CellAddress> fed = engine->FormulasFeeding(read_areas);
    for (size_t i = 0; i < cells.size(); ++i) {
      std::optional<int> sheet = engine->FindSheet(cells[i].sheet);
      feeding[i] = Within(reads, cells[i].sheet, cells[i].row, cells[i].column) ||
                   (sheet && std::binary_search(
                                 fed.begin(), fed.end(),
                                 engine::CellAddress{*sheet, cells[i].row, cells[i].column}));
    }
  } catch (const engine::EngineError&) {
  }
  std::vector<std::string> named;
  size_t count = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const CheckedCell& cell = cells[i];
    if (!feeding[i] || !cell.excel.saved || cell.excel.saved->is_error() ||
        cell.excel.unnamed_error || !Within(errors, cell.sheet, cell.row, cell.column))
      continue;
    if (++count > 3) continue;
    host::OfficeResult office =
        host::FormulaResults(workbook, office_sheet[cell.sheet], {{cell.row, cell.column}}).front();
    std::string functions = Joined(FunctionsOf(cell.excel.formula));
    named.push_back(cell.Name() + " (" + ShowOffice(office) +
                    (functions.empty() ? "" : ", " + functions) + ")");
  }
  if (count == 0) return std::nullopt;
  return "Warning: " + host.Describe() + " cannot compute " + std::to_string(count) +
         (count == 1 ? " cell" : " cells") +
         " of the model that the program depends on: " + Joined(named) +
         (count > 3 ? " and more" : "") + "; corvatel-run --check-model " + model_file.string() +
         " lists every cell that differs";
}

}  // namespace corvatel
