// The check before every run on the program's own engine: the engine recalculates the model
// file as saved and compares every formula cell that carries a saved result with it, as the
// model check compares an office. A cell the program reads, or one that feeds such a cell, that
// disagrees with Excel's saved result, or that uses a function the engine lacks, refuses the
// run before its first year, naming the first cells; cells that feed nothing the program reads
// may be left uncomputed, said in one line.
#ifndef CORVATEL_CHECK_ENGINE_CHECK_H_
#define CORVATEL_CHECK_ENGINE_CHECK_H_

#include <filesystem>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace corvatel {

// What the check found.
struct EngineVerdict {
  // Why the engine must not run the model (for standard error, after "corvatel-run: "), ending
  // in "; run it with --engine office"; nullopt when it may.
  std::optional<std::string> refusal;
  // With a refusal, what the engine cannot compute, without the advice: the first cells the
  // program depends on, each "byMonthBills!F126 (=SUM(F105:F116)): Excel 12, the engine does
  // not compute the reference Inputs:Lookups!A1", or why the file cannot be checked.
  std::string cannot_compute;
  // The file itself is damaged (FileFormatError): no engine may run it.
  bool damaged = false;
  std::string model_name;  // the file's name, "Corvatel_Model.xlsm"
  std::size_t depended = 0;   // the formula cells the program depends on
  std::size_t elsewhere = 0;  // those that feed nothing it reads and disagree or are left
};

EngineVerdict CheckEngine(const std::filesystem::path& model);

// Why `model` cannot be read, whichever engine computes it (a damaged cell or part, naming the
// file, sheet and cell); nullopt when every sheet reads.
std::optional<std::string> DamagedModel(const std::filesystem::path& model);

// "81,351".
std::string CountText(std::size_t count);

// The lines a run on the engine shows after the check, each ending in a newline: the
// agreement, "The program's own engine agrees with the results saved in M in the N formula
// cells the program depends on", and the cells it leaves, when there are any.
std::string AgreementLines(const EngineVerdict& verdict);
// The same when the check chose the engine: "Computing with the program's own engine: it agrees
// with the results saved in M in the 81,351 formula cells the program depends on", and the
// cells it leaves.
std::string EngineChosenLines(const EngineVerdict& verdict);
// The second of them: "12 formula cells that feed nothing the program reads are left as the
// engine computes them (...)", or nothing.
std::string LeftCellsLine(const EngineVerdict& verdict);

// The refusal when the engine must not run `model`; nullopt when it may, after writing
// AgreementLines to `out`.
std::optional<std::string> CheckModelForEngine(const std::filesystem::path& model,
                                               std::ostream& out);

}  // namespace corvatel

#endif  // CORVATEL_CHECK_ENGINE_CHECK_H_
