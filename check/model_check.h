// Whether a model made in Excel computes the same in this office, in the program's own formula
// engine, or in both: every formula cell's result as each computes it, next to the result Excel
// saved in the file, read with the project's own xlsx reader (formula_comparison.h says how
// they are compared). The check opens a copy of the model in an office of its own and writes
// nothing to the model; the engine reads the file itself.
//
// The cells the program depends on are those it reads (the model's table of cells,
// run/model_cells.h, and the batch's harvest of ProFormaResults) and every formula cell that
// feeds them, followed through the engine's graph of the formulas' references
// (engine/workbook/workbook.h FormulasFeeding).
#ifndef CORVATEL_CHECK_MODEL_CHECK_H_
#define CORVATEL_CHECK_MODEL_CHECK_H_

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "check/formula_comparison.h"
#include "engine/workbook/workbook.h"
#include "host/libreoffice/office_formulas.h"
#include "host/model_workbook.h"

namespace corvatel {

// One formula cell of the model, compared.
struct CheckedCell {
  std::string sheet;
  int row = 0, column = 0;
  XlsxFormulaCell excel;
  host::OfficeResult office;
  Agreement agreement = Agreement::kAgree;
  // The program's own engine's result and how it compares, when the check asks for it.
  host::OfficeResult engine;
  Agreement engine_agreement = Agreement::kAgree;
  std::string engine_lacks;  // kEngineLacks: the function
  std::vector<std::string> functions;
  enum class Use { kNone, kRead, kFeeds } use = Use::kNone;  // by the program

  std::string Name() const;  // "byMonthBills!F126", "'Bill Totals'!C5"
  // The cell's own formula: a shared formula's member's with its references moved from the
  // first cell's, as Excel shows it in the cell.
  std::string OwnFormula() const;
};

struct ModelComparison {
  std::vector<CheckedCell> cells;     // every formula cell, sheet by sheet in row order
  std::vector<std::string> settings;  // what the office does with each calculation setting
  std::string office;                 // "LibreOffice 26.8.3.1"; empty when no office computed
  bool by_engine = false;             // the program's own engine computed too
  bool saved_results = false;         // some formula cell carries a saved result
  // The defined names whose formula calls a volatile function, directly or through another
  // name, folded as FoldedSheetName folds: the cells that name one are volatile too.
  std::vector<std::string> volatile_names;

  // The cells the program depends on that do not agree, in the office or in the engine
  // (volatile ones apart), or that the engine cannot compute.
  std::vector<const CheckedCell*> ProgramDisagreements() const;
};

// The ranges the program reads (the model's table of cells, run/model_cells.h, and the batch's
// harvest), of those on the sheets named in `sheets`, each under the name
// `sheets` gives its sheet (the same without regard to case, as in Excel: io/sheet_name.h).
std::vector<cells::SheetRange> ProgramReadsIn(const std::vector<std::string>& sheets);

// The office's name of each of the file's sheets (`file` and `office` in workbook order): the
// one of the same name without regard to case, else, the office having as many sheets, the one
// in the same place, since an office may rename a sheet on opening (host::SheetNames says how
// LibreOffice does); else the file's name.
std::vector<std::string> OfficeSheetNames(const std::vector<std::string>& file,
                                          const std::vector<std::string>& office);

// The same comparison with the program's own formula engine in place of an office: the engine
// recalculates the file as saved; a cell whose function it lacks is kEngineLacks, one it cannot
// otherwise compute (a reference it refuses, a failure) an error saying so. Throws
// FileFormatError, or engine::EngineError for a formula the engine cannot read.
ModelComparison CompareModelWithEngine(const std::filesystem::path& model_file);

// Adds the engine's results of `model_file` to `comparison`, made of that file (by CompareModel,
// for the office and the engine side by side). Throws as CompareModelWithEngine.
void AddEngineComparison(ModelComparison& comparison, const std::filesystem::path& model_file);

// Every formula cell of the file, sheet by sheet in row order, not yet compared.
std::vector<CheckedCell> FormulaCellsOf(const XlsxWorkbook& book);
// The same into `comparison`, each with its functions, noting whether any has a saved result.
void ReadFormulaCells(const XlsxWorkbook& book, ModelComparison& comparison);
// Whether the cell lies in one of `ranges`.
bool Within(const std::vector<cells::SheetRange>& ranges, const std::string& sheet, int row,
            int column);
// "A, B, C".
std::string Joined(const std::vector<std::string>& items);

// Which cells the program reads or that feed them, and which results depend on the clock or
// chance (set apart as volatile) or are fed by such a result, once each cell's result is
// compared. Followed through the engine's graph of `engine`, the model file opened by the
// engine: through every formula's references, defined names' and tables' included.
void ClassifyUse(ModelComparison& comparison, const std::vector<std::string>& sheets,
                 const engine::Workbook& engine);

// The end of corvatel-run --check-model, once `comparison` of `model` is made: the report
// "_Output_Check/Model_check_<date_stamp>.xlsx" beside the model and a short summary on `out`,
// closed by the time since `started`. Returns 0 when every cell the program depends on agrees,
// 1 otherwise (also when the file holds no saved results: nothing could be compared).
int ReportModelCheck(const ModelComparison& comparison, const std::filesystem::path& model,
                     const std::string& date_stamp, std::chrono::steady_clock::time_point started,
                     std::ostream& out);

}  // namespace corvatel

#endif  // CORVATEL_CHECK_MODEL_CHECK_H_
