#include "check/engine_check.h"

#include <algorithm>

#include "check/model_check.h"
#include "engine/workbook/workbook.h"
#include "io/xlsx_reader.h"
#include "io/zip_archive.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUseTheOffice = "; run it with --engine office";

// Whether the engine left the cell uncomputed (rather than computing another value).
bool Uncomputed(const CheckedCell& cell) {
  return cell.engine.kind == host::OfficeResult::Kind::kError &&
         (cell.engine.text.rfind("the engine ", 0) == 0 ||
          cell.engine.text.rfind("not computed", 0) == 0);
}

std::string Shown(const CheckedCell& cell) {
  std::string excel = !cell.excel.saved ? "no saved result" : "Excel " + ShowExcel(cell.excel);
  return cell.Name() + " (=" + cell.OwnFormula() + "): " + excel + ", " +
         (Uncomputed(cell) ? cell.engine.text : "engine " + ShowOffice(cell.engine));
}

}  // namespace

std::optional<std::string> CheckModelForEngine(const fs::path& model, std::ostream& out) {
  ModelComparison comparison;
  try {
    comparison = CompareModelWithEngine(model);
  } catch (const engine::EngineError& e) {
    return "the program's own engine cannot read " + model.string() + ": " + e.what() +
           kUseTheOffice;
  } catch (const FileFormatError& e) {
    return std::string(e.what());
  }
  if (!comparison.saved_results)
    return "nothing to check the program's own engine against: " + model.string() +
           " holds no saved formula results (Excel saves them with the file)" + kUseTheOffice;

  // What the program depends on must agree with Excel, and be computed even where Excel saved
  // no result to compare with.
  std::vector<const CheckedCell*> refused;
  size_t depended = 0, elsewhere = 0;
  for (const CheckedCell& cell : comparison.cells) {
    bool disagrees = cell.engine_agreement == Agreement::kOfficeError ||
                     cell.engine_agreement == Agreement::kOtherError ||
                     cell.engine_agreement == Agreement::kDiffer ||
                     cell.engine_agreement == Agreement::kExcelError || Uncomputed(cell);
    if (cell.use == CheckedCell::Use::kNone) {
      if (disagrees) ++elsewhere;
      continue;
    }
    ++depended;
    if (disagrees) refused.push_back(&cell);
  }
  if (!refused.empty()) {
    std::string text = "the program's own engine does not compute " + model.string() +
                       " as Excel saved it: " + std::to_string(refused.size()) +
                       (refused.size() == 1 ? " cell" : " cells") + " the program depends on: ";
    for (size_t i = 0; i < refused.size() && i < 5; ++i)
      text += (i ? "; " : "") + Shown(*refused[i]);
    if (refused.size() > 5) text += "; and " + std::to_string(refused.size() - 5) + " more";
    return text + kUseTheOffice;
  }
  out << "The program's own engine agrees with the results saved in " << model.filename().string()
      << " in the " << depended << " formula cells the program depends on" << std::endl;
  if (elsewhere > 0)
    out << elsewhere << " formula cells that feed nothing the program reads are left as the "
        << "engine computes them (they differ from Excel's saved results or use what the engine "
        << "lacks)" << std::endl;
  return std::nullopt;
}

}  // namespace corvatel
