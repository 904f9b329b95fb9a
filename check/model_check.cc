#include "check/model_check.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

#include "batch/batch_results.h"
#include "cells/range_address.h"
#include "engine/formula/parser.h"
#include "engine/workbook/workbook.h"
#include "io/sheet_name.h"
#include "reports/report_workbook.h"
#include "run/data_folder.h"
#include "run/processing_time.h"
#include "run/run_context.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using cells::RangeAddress;

bool Disagrees(Agreement agreement) {
  return agreement == Agreement::kOfficeError || agreement == Agreement::kOtherError ||
         agreement == Agreement::kDiffer || agreement == Agreement::kExcelError;
}

const char* kEngineName = "the program's own formula engine";

// The engine's result for the report: what it computed as an office's is shown, or why it
// computed nothing.
std::string ShowEngine(const host::OfficeResult& engine) {
  if (engine.kind == host::OfficeResult::Kind::kError &&
      (engine.text.rfind("the engine ", 0) == 0 || engine.text.rfind("not computed", 0) == 0))
    return engine.text;
  return ShowOffice(engine);
}

// The engine's result as the comparison takes an office's: a boolean as a boolean, an error as
// Excel names it; a cell it did not compute as an error saying why.
host::OfficeResult EngineResult(const engine::FormulaReport& report) {
  using Kind = host::OfficeResult::Kind;
  using State = engine::FormulaReport::State;
  switch (report.state) {
    case State::kLacksFunction:
      return {Kind::kError, 0,
              (report.detail.find(", ") == std::string::npos ? "the engine lacks the function "
                                                             : "the engine lacks the functions ") +
                  report.detail};
    case State::kRefusedReference:
      return {Kind::kError, 0, "the engine refuses the reference " + report.detail};
    case State::kFailed:
      return {Kind::kError, 0, "not computed: " + report.detail};
    case State::kComputed:
      break;
  }
  if (!report.computed) return {Kind::kError, 0, "not computed"};
  const engine::Value& value = *report.computed;
  switch (value.kind()) {
    case engine::Value::Kind::kEmpty:
      return {Kind::kEmpty, 0, ""};
    case engine::Value::Kind::kNumber:
      return {Kind::kNumber, value.number(), ""};
    case engine::Value::Kind::kBoolean:
      return {Kind::kBoolean, value.boolean() ? 1.0 : 0.0, ""};
    case engine::Value::Kind::kText:
      return {Kind::kText, 0, value.text()};
    case engine::Value::Kind::kError:
      return {Kind::kError, 0, std::string(engine::ErrorText(value.error()))};
  }
  return {Kind::kError, 0, "not computed"};
}

const char* UseName(CheckedCell::Use use) {
  switch (use) {
    case CheckedCell::Use::kRead:
      return "read by the program";
    case CheckedCell::Use::kFeeds:
      return "feeds a cell the program reads";
    case CheckedCell::Use::kNone:
      return "";
  }
  return "";
}

const Agreement kKinds[] = {Agreement::kAgree,   Agreement::kOfficeError, Agreement::kOtherError,
                            Agreement::kDiffer,  Agreement::kExcelError,  Agreement::kVolatile,
                            Agreement::kNotSaved};

// The report's tables. With the office alone, or the engine alone, one column of results and
// one kind per cell; with both, each has its own.
void WriteReport(const ModelComparison& comparison, const fs::path& model, const fs::path& path) {
  const bool office = !comparison.office.empty(), engine = comparison.by_engine;
  std::map<Agreement, int> counts, engine_counts;
  // cells using it, disagreeing in the office, disagreeing in the engine
  std::map<std::string, std::array<int, 3>> by_function;
  std::map<std::string, int> lacking;  // function the engine lacks -> cells
  for (const CheckedCell& cell : comparison.cells) {
    ++counts[cell.agreement];
    ++engine_counts[cell.engine_agreement];
    if (engine && cell.engine_agreement == Agreement::kEngineLacks) {
      // Every function the cell lacks ("X, Y").
      for (size_t at = 0; at < cell.engine_lacks.size();) {
        size_t end = cell.engine_lacks.find(", ", at);
        ++lacking[cell.engine_lacks.substr(at, end - at)];
        at = end == std::string::npos ? cell.engine_lacks.size() : end + 2;
      }
    }
    for (const std::string& function : cell.functions) {
      std::array<int, 3>& tally = by_function[function];
      ++tally[0];
      if (office && Disagrees(cell.agreement)) ++tally[1];
      if (engine && Disagrees(cell.engine_agreement)) ++tally[2];
    }
  }
  ReportTable summary;
  summary.columns = {"What", "Value"};
  summary.records = {{"Model", model.string()}};
  if (office) summary.records.push_back({"Office", comparison.office});
  if (engine) summary.records.push_back({"Engine", kEngineName});
  summary.records.push_back({"Formula cells", static_cast<double>(comparison.cells.size())});
  auto tallies = [&](const std::map<Agreement, int>& tally, bool of_engine, const char* prefix) {
    for (Agreement agreement : kKinds)
      summary.records.push_back(
          {std::string(prefix) + "Cells: " + AgreementName(agreement, of_engine),
           static_cast<double>(tally.count(agreement) ? tally.at(agreement) : 0)});
    if (of_engine)
      summary.records.push_back(
          {std::string(prefix) + "Cells: " + AgreementName(Agreement::kEngineLacks, true),
           static_cast<double>(
               tally.count(Agreement::kEngineLacks) ? tally.at(Agreement::kEngineLacks) : 0)});
  };
  if (office) tallies(counts, false, engine ? "Office: " : "");
  if (engine) tallies(engine_counts, true, office ? "Engine: " : "");
  summary.records.push_back({"Cells the program depends on that disagree",
                             static_cast<double>(comparison.ProgramDisagreements().size())});
  for (const std::string& setting : comparison.settings)
    summary.records.push_back({"Setting", setting});
  summary.records.push_back({});
  if (office && engine)
    summary.records.push_back({"Function", "Cells using it", "Of them disagreeing in the office",
                               "Of them disagreeing in the engine"});
  else
    summary.records.push_back({"Function", "Cells using it", "Of them disagreeing"});
  for (const auto& [function, tally] : by_function) {
    if (office && engine)
      summary.records.push_back({function, static_cast<double>(tally[0]),
                                 static_cast<double>(tally[1]), static_cast<double>(tally[2])});
    else
      summary.records.push_back({function, static_cast<double>(tally[0]),
                                 static_cast<double>(office ? tally[1] : tally[2])});
  }
  if (!lacking.empty()) {
    summary.records.push_back({});
    summary.records.push_back({"Function the engine lacks", "Cells using it"});
    for (const auto& [function, cells] : lacking)
      summary.records.push_back({function, static_cast<double>(cells)});
  }

  ReportTable cells;
  auto shown = [](Agreement a) { return a != Agreement::kAgree && a != Agreement::kNotSaved; };
  if (office && engine) {
    cells.columns = {"Cell",  "Office kind", "Engine kind", "Program",  "Formula",
                     "Excel", "Office",      "Engine",      "Functions"};
    for (const CheckedCell& cell : comparison.cells) {
      if (!shown(cell.agreement) && !shown(cell.engine_agreement)) continue;
      cells.records.push_back(
          {cell.Name(), AgreementName(cell.agreement), AgreementName(cell.engine_agreement, true),
           UseName(cell.use), "=" + cell.OwnFormula(), ShowExcel(cell.excel),
           ShowOffice(cell.office), ShowEngine(cell.engine), Joined(cell.functions)});
    }
  } else {
    cells.columns = {
        "Cell", "Kind", "Program", "Formula", "Excel", office ? "Office" : "Engine", "Functions"};
    for (const CheckedCell& cell : comparison.cells) {
      Agreement agreement = office ? cell.agreement : cell.engine_agreement;
      if (!shown(agreement)) continue;
      cells.records.push_back({cell.Name(), AgreementName(agreement, !office), UseName(cell.use),
                               "=" + cell.OwnFormula(), ShowExcel(cell.excel),
                               office ? ShowOffice(cell.office) : ShowEngine(cell.engine),
                               Joined(cell.functions)});
    }
  }
  ReportWorkbook report(path);
  report.OutPlainSheet(summary, "Summary");
  report.OutPlainSheet(cells, "Cells");
  report.Save();
}

}  // namespace

std::vector<CheckedCell> FormulaCellsOf(const XlsxWorkbook& book) {
  std::vector<CheckedCell> cells;
  for (const std::string& sheet : book.SheetNames())
    book.ReadFormulas(sheet, [&](const XlsxFormulaCell& excel) {
      CheckedCell cell;
      cell.sheet = sheet;
      cell.row = excel.row;
      cell.column = excel.column;
      cell.excel = excel;
      cells.push_back(std::move(cell));
    });
  return cells;
}

void ReadFormulaCells(const XlsxWorkbook& book, ModelComparison& comparison) {
  comparison.cells = FormulaCellsOf(book);
  // A name is volatile when its formula calls a volatile function or names a volatile name.
  std::vector<XlsxDefinedName> names = book.DefinedNames();
  for (bool grew = true; grew;) {
    grew = false;
    for (const XlsxDefinedName& name : names) {
      std::string folded = FoldedSheetName(name.name);
      auto& known = comparison.volatile_names;
      if (std::find(known.begin(), known.end(), folded) != known.end()) continue;
      std::vector<std::string> calls = FunctionsOf(name.formula), named = NamesOf(name.formula);
      bool is_volatile =
          std::any_of(calls.begin(), calls.end(), IsVolatile) ||
          std::any_of(named.begin(), named.end(), [&](const std::string& n) {
            return std::find(known.begin(), known.end(), FoldedSheetName(n)) != known.end();
          });
      if (is_volatile) known.push_back(folded), grew = true;
    }
  }
  for (CheckedCell& cell : comparison.cells) {
    cell.functions = FunctionsOf(cell.excel.formula);
    comparison.saved_results = comparison.saved_results || cell.excel.saved.has_value();
  }
}

bool Within(const std::vector<cells::SheetRange>& ranges, const std::string& sheet, int row,
            int column) {
  for (const auto& r : ranges)
    if (r.sheet == sheet && row >= r.range.first_row && row <= r.range.last_row &&
        column >= r.range.first_column && column <= r.range.last_column)
      return true;
  return false;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

std::vector<cells::SheetRange> ProgramReadsIn(const std::vector<std::string>& sheets) {
  std::vector<cells::SheetRange> reads;
  std::vector<ModelCell> cells = ModelCells();
  for (const ModelCell& cell : BatchHarvestCells()) cells.push_back(cell);
  for (const ModelCell& cell : cells)
    if (cell.read) reads.push_back({cell.sheet, RangeAddress::Parse(cell.cells)});
  std::vector<cells::SheetRange> found;
  for (const cells::SheetRange& read : reads)
    for (const std::string& sheet : sheets)
      if (SameSheetName(sheet, read.sheet)) {
        found.push_back({sheet, read.range});
        break;
      }
  return found;
}

std::vector<std::string> OfficeSheetNames(const std::vector<std::string>& file,
                                          const std::vector<std::string>& office) {
  std::vector<std::string> names;
  for (size_t i = 0; i < file.size(); ++i) {
    auto same = std::find_if(office.begin(), office.end(),
                             [&](const std::string& name) { return SameSheetName(name, file[i]); });
    if (same != office.end())
      names.push_back(*same);
    else if (file.size() == office.size())
      names.push_back(office[i]);
    else
      names.push_back(file[i]);
  }
  return names;
}

std::string CheckedCell::Name() const {
  return engine::SheetPrefix(sheet) + RangeAddress::FromCorners(row, column, row, column).ToA1();
}

std::string CheckedCell::OwnFormula() const {
  if (excel.shared_from.empty()) return excel.formula;
  RangeAddress first = RangeAddress::Parse(excel.shared_from);
  return engine::MovedFormulaText(excel.formula, row - first.first_row,
                                  column - first.first_column);
}

std::vector<const CheckedCell*> ModelComparison::ProgramDisagreements() const {
  std::vector<const CheckedCell*> found;
  for (const CheckedCell& cell : cells)
    if (cell.use != CheckedCell::Use::kNone &&
        ((!office.empty() && Disagrees(cell.agreement)) ||
         (by_engine &&
          (Disagrees(cell.engine_agreement) || cell.engine_agreement == Agreement::kEngineLacks))))
      found.push_back(&cell);
  return found;
}

ModelComparison CompareModelWithEngine(const fs::path& model_file) {
  ModelComparison comparison;
  ReadFormulaCells(XlsxWorkbook(model_file), comparison);
  AddEngineComparison(comparison, model_file);
  return comparison;
}

void AddEngineComparison(ModelComparison& comparison, const fs::path& model_file) {
  comparison.by_engine = true;
  // The engine takes the file's formula cells as the comparison read them, sheet by sheet in
  // the file's order, rather than reading them again.
  std::vector<std::string> sheets = XlsxWorkbook(model_file).SheetNames();
  std::vector<size_t> sheet_ends(sheets.size());  // comparison.cells of sheets 0..s end here
  for (size_t s = 0, i = 0; s < sheets.size(); ++s) {
    while (i < comparison.cells.size() && comparison.cells[i].sheet == sheets[s]) ++i;
    sheet_ends[s] = i;
  }
  if ((sheet_ends.empty() ? 0 : sheet_ends.back()) != comparison.cells.size())
    throw std::logic_error("the model check's formula cells are not those of " +
                           model_file.string() + ", sheet by sheet");
  std::unique_ptr<engine::Workbook> engine = engine::Workbook::Open(
      model_file,
      [&](int sheet, const std::function<void(const XlsxFormulaCell&)>& add) {
        for (size_t i = sheet ? sheet_ends[sheet - 1] : 0; i < sheet_ends[sheet]; ++i)
          add(comparison.cells[i].excel);
      });
  std::map<std::tuple<std::string, int, int>, engine::FormulaReport> reports;
  for (engine::FormulaReport& report : engine->CheckFormulas())
    reports.emplace(std::make_tuple(FoldedSheetName(engine->sheet_name(report.cell.sheet)),
                                    report.cell.row, report.cell.column),
                    std::move(report));
  for (CheckedCell& cell : comparison.cells) {
    auto found = reports.find({FoldedSheetName(cell.sheet), cell.row, cell.column});
    if (found == reports.end()) {
      cell.engine = {host::OfficeResult::Kind::kError, 0, "not computed by the engine"};
      cell.engine_agreement = Compare(cell.excel, cell.engine);
    } else {
      cell.engine = EngineResult(found->second);
      cell.engine_agreement = Compare(cell.excel, cell.engine, true);
      if (found->second.state == engine::FormulaReport::State::kLacksFunction) {
        cell.engine_agreement = Agreement::kEngineLacks;
        cell.engine_lacks = found->second.detail;
      }
    }
  }
  ClassifyUse(comparison, sheets, *engine);
}

void ClassifyUse(ModelComparison& comparison, const std::vector<std::string>& sheets,
                 const engine::Workbook& engine) {
  // Each cell where the engine holds it; nullopt for a sheet it lacks.
  std::vector<std::optional<engine::CellAddress>> places;
  places.reserve(comparison.cells.size());
  for (const CheckedCell& cell : comparison.cells) {
    std::optional<int> sheet = engine.FindSheet(cell.sheet);
    places.push_back(sheet ? std::optional(engine::CellAddress{*sheet, cell.row, cell.column})
                           : std::nullopt);
  }
  std::vector<bool> volatile_cells(comparison.cells.size());
  std::vector<engine::CellAddress> volatile_places;
  const std::vector<std::string>& volatile_names = comparison.volatile_names;
  for (size_t i = 0; i < comparison.cells.size(); ++i) {
    const CheckedCell& cell = comparison.cells[i];
    volatile_cells[i] = std::any_of(cell.functions.begin(), cell.functions.end(), IsVolatile);
    if (!volatile_cells[i] && !volatile_names.empty())
      for (const std::string& name : NamesOf(cell.excel.formula))
        if (std::find(volatile_names.begin(), volatile_names.end(), FoldedSheetName(name)) !=
            volatile_names.end())
          volatile_cells[i] = true;
    if (volatile_cells[i] && places[i]) volatile_places.push_back(*places[i]);
  }
  std::vector<engine::CellAddress> fed_by_volatile = engine.FormulasFedBy(volatile_places);
  std::vector<cells::SheetRange> reads = ProgramReadsIn(sheets);
  std::vector<engine::Area> read_areas;
  for (const cells::SheetRange& read : reads)
    if (std::optional<int> sheet = engine.FindSheet(read.sheet))
      read_areas.push_back({*sheet, read.range});
  std::vector<engine::CellAddress> feeding = engine.FormulasFeeding(read_areas);
  auto among = [&](const std::vector<engine::CellAddress>& sorted, size_t i) {
    return places[i] && std::binary_search(sorted.begin(), sorted.end(), *places[i]);
  };
  for (size_t i = 0; i < comparison.cells.size(); ++i) {
    CheckedCell& cell = comparison.cells[i];
    if (Within(reads, cell.sheet, cell.row, cell.column))
      cell.use = CheckedCell::Use::kRead;
    else if (among(feeding, i))
      cell.use = CheckedCell::Use::kFeeds;
    if (!volatile_cells[i] && !among(fed_by_volatile, i)) continue;
    if (cell.agreement != Agreement::kNotSaved) cell.agreement = Agreement::kVolatile;
    if (cell.engine_agreement != Agreement::kNotSaved &&
        cell.engine_agreement != Agreement::kEngineLacks)
      cell.engine_agreement = Agreement::kVolatile;
  }
}

int ReportModelCheck(const ModelComparison& comparison, const fs::path& model,
                     const std::string& date_stamp, std::chrono::steady_clock::time_point started,
                     std::ostream& out) {
  std::map<Agreement, int> counts, engine_counts;
  for (const CheckedCell& cell : comparison.cells) {
    ++counts[cell.agreement];
    ++engine_counts[cell.engine_agreement];
  }
  fs::path report =
      model.parent_path() / kCheckOutputFolder / ("Model_check_" + date_stamp + ".xlsx");
  fs::create_directories(report.parent_path());
  WriteReport(comparison, model, report);

  const bool office = !comparison.office.empty(), engine = comparison.by_engine;
  auto tally = [&](std::map<Agreement, int>& c, const char* who) {
    std::string text = std::to_string(c[Agreement::kAgree]) + " agree, " +
                       std::to_string(c[Agreement::kOfficeError]) + " errors in the " + who +
                       " only, " + std::to_string(c[Agreement::kDiffer]) + " with other values, " +
                       std::to_string(c[Agreement::kExcelError]) + " errors in Excel only, " +
                       std::to_string(c[Agreement::kVolatile]) + " volatile, " +
                       std::to_string(c[Agreement::kNotSaved]) + " without a saved result";
    if (std::string(who) == "engine")
      text +=
          ", " + std::to_string(c[Agreement::kEngineLacks]) + " where the engine lacks a function";
    // Both an error, of different classes (#VALUE! against #N/A).
    return text + ", " + std::to_string(c[Agreement::kOtherError]) + " with another error";
  };
  out << "Model check of " << model.string() << " in "
      << (office ? comparison.office : std::string(kEngineName)) << ": " << comparison.cells.size()
      << " formula cells; " << (office ? tally(counts, "office") : tally(engine_counts, "engine"))
      << std::endl;
  if (office && engine)
    out << "  in " << kEngineName << ": " << tally(engine_counts, "engine") << std::endl;
  for (const std::string& setting : comparison.settings) out << "  " << setting << std::endl;
  std::vector<const CheckedCell*> program = comparison.ProgramDisagreements();
  int status = 0;
  if (!comparison.saved_results) {
    out << "Nothing to compare: the file holds no saved formula results (save it in Excel, "
           "which stores them, and check again)"
        << std::endl;
    status = 1;
  } else if (program.empty()) {
    out << "Every cell the program depends on agrees with Excel's saved results" << std::endl;
  } else {
    out << program.size() << " cells the program depends on disagree:" << std::endl;
    for (size_t i = 0; i < program.size() && i < 10; ++i) {
      const CheckedCell& cell = *program[i];
      out << "  " << cell.Name() << " (";
      if (office) out << AgreementName(cell.agreement);
      if (office && engine) out << " in the office, ";
      if (engine) out << AgreementName(cell.engine_agreement, true);
      if (office && engine) out << " in the engine";
      out << ", " << UseName(cell.use) << "): Excel " << ShowExcel(cell.excel);
      if (office) out << ", office " << ShowOffice(cell.office);
      if (engine) out << ", engine " << ShowEngine(cell.engine);
      out << ", =" << cell.OwnFormula() << std::endl;
    }
    if (program.size() > 10) out << "  and " << program.size() - 10 << " more" << std::endl;
    status = 1;
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  out << "Report: " << report.string() << " (" << SecondsText(seconds) << " s)" << std::endl;
  return status;
}

}  // namespace corvatel
