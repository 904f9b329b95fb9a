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

EngineVerdict CheckEngine(const fs::path& model) {
  EngineVerdict verdict;
  verdict.model_name = model.filename().string();
  auto refuse = [&](std::string why) {
    verdict.cannot_compute = why;
    verdict.refusal = why + kUseTheOffice;
    return verdict;
  };
  ModelComparison comparison;
  try {
    comparison = CompareModelWithEngine(model);
  } catch (const engine::EngineError& e) {
    verdict.cannot_compute = model.string() + ": " + e.what();
    verdict.refusal = "the program's own engine cannot read " + model.string() + ": " + e.what() +
                      kUseTheOffice;
    return verdict;
  } catch (const FileFormatError& e) {
    verdict.cannot_compute = e.what();
    verdict.refusal = e.what();
    verdict.damaged = true;
    return verdict;
  }
  if (!comparison.saved_results)
    return refuse("nothing to check the program's own engine against: " + model.string() +
                  " holds no saved formula results (Excel saves them with the file)");

  // What the program depends on must agree with Excel, and be computed even where Excel saved
  // no result to compare with.
  std::vector<const CheckedCell*> refused;
  for (const CheckedCell& cell : comparison.cells) {
    bool disagrees = cell.engine_agreement == Agreement::kOfficeError ||
                     cell.engine_agreement == Agreement::kOtherError ||
                     cell.engine_agreement == Agreement::kDiffer ||
                     cell.engine_agreement == Agreement::kExcelError || Uncomputed(cell);
    if (cell.use == CheckedCell::Use::kNone) {
      if (disagrees) ++verdict.elsewhere;
      continue;
    }
    ++verdict.depended;
    if (disagrees) refused.push_back(&cell);
  }
  if (refused.empty()) return verdict;
  std::string cells;
  for (size_t i = 0; i < refused.size() && i < 5; ++i) cells += (i ? "; " : "") + Shown(*refused[i]);
  if (refused.size() > 5) cells += "; and " + std::to_string(refused.size() - 5) + " more";
  verdict.cannot_compute = cells;
  verdict.refusal = "the program's own engine does not compute " + model.string() +
                    " as Excel saved it: " + std::to_string(refused.size()) +
                    (refused.size() == 1 ? " cell" : " cells") + " the program depends on: " +
                    cells + kUseTheOffice;
  return verdict;
}

std::optional<std::string> DamagedModel(const fs::path& model) {
  try {
    XlsxWorkbook book(model);
    for (const std::string& sheet : book.SheetNames())
      book.ReadSheet(sheet, [](int, const std::vector<XlsxCell>&) {});
  } catch (const FileFormatError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

std::string CountText(std::size_t count) {
  std::string digits = std::to_string(count), text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string LeftCellsLine(const EngineVerdict& verdict) {
  if (verdict.elsewhere == 0) return "";
  return std::to_string(verdict.elsewhere) +
         " formula cells that feed nothing the program reads are left as the engine computes "
         "them (they differ from Excel's saved results or use what the engine lacks)\n";
}

std::string AgreementLines(const EngineVerdict& verdict) {
  return "The program's own engine agrees with the results saved in " + verdict.model_name +
         " in the " + std::to_string(verdict.depended) +
         " formula cells the program depends on\n" + LeftCellsLine(verdict);
}

std::string EngineChosenLines(const EngineVerdict& verdict) {
  return "Computing with the program's own engine: it agrees with the results saved in " +
         verdict.model_name + " in the " + CountText(verdict.depended) +
         " formula cells the program depends on\n" + LeftCellsLine(verdict);
}

std::optional<std::string> CheckModelForEngine(const fs::path& model, std::ostream& out) {
  EngineVerdict verdict = CheckEngine(model);
  if (verdict.refusal) return verdict.refusal;
  out << AgreementLines(verdict) << std::flush;
  return std::nullopt;
}

}  // namespace corvatel
