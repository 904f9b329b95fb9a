// The spreadsheet host on Linux: LibreOffice Calc, reached over UNO through a named pipe.
// The office is started by someone else (the corvatel-run launcher, a test) with
//   --accept="pipe,name=NAME;urp;StarOffice.ComponentContext"
// and the model workbook already open in it; the program attaches to it and never opens the
// model from disk.
//
// Error cells read as the text LibreOffice shows for them ("#N/A", "#DIV/0!", "Err:502").
// A cell holding an empty text (also a formula that returns "") reads as empty.
// NaN and infinities are refused on write: the saved file would hold them as "NaN", which
// other readers reject.
#ifndef CORVATEL_HOST_LIBREOFFICE_UNO_HOST_H_
#define CORVATEL_HOST_LIBREOFFICE_UNO_HOST_H_

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/model_workbook.h"

namespace corvatel::host {

// The pipe the program attaches to; the launcher starts its office on it.
inline constexpr char kDefaultPipeName[] = "corvatel_model";

// The file URL of a path as LibreOffice takes it ("file:///tmp/node%20tmp/x"): spaces and
// other characters a URL cannot hold as they are, escaped. Throws HostError when there is none.
std::string FileUrlOf(const std::filesystem::path& path);

class LibreOfficeHost : public Application {
 public:
  // Attaches to the office accepting on `pipe_name`. With a non-zero `wait`, keeps trying
  // every 100 ms until the office accepts or the time is up. Throws HostError when no office
  // answers.
  static std::unique_ptr<LibreOfficeHost> Attach(const std::string& pipe_name,
                                                 std::chrono::milliseconds wait = {});
  // One attempt to reach the office on `pipe_name`; false when nothing accepts there.
  static bool Accepts(const std::string& pipe_name);

  ~LibreOfficeHost() override;

  Workbook& GetWorkbook(const std::string& file_name) override;
  void Quit() override;
  std::string Describe() override;

  // For the launcher, tests and the model generator; the program itself never opens files.
  // Opens `file` hidden and returns it.
  Workbook& OpenHidden(const std::filesystem::path& file);
  // A new, unsaved spreadsheet whose sheets carry `sheet_names` in that order.
  std::unique_ptr<Workbook> NewWorkbook(const std::vector<std::string>& sheet_names);
  // Closes every open document without saving it (used before stopping an office).
  void CloseAllDocuments();
  // Writes `formula`, in LibreOffice's own grammar ($Sheet.A1 references, ';' between
  // arguments), into the cell `a1` of a workbook of this host, then copies it into the
  // `extra_rows` cells below with relative references moved, as a fill-down does.
  static void SetFormula(Workbook& workbook, const std::string& sheet, const std::string& a1,
                         const std::string& formula, int extra_rows = 0);

 private:
  struct Impl;
  explicit LibreOfficeHost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_LIBREOFFICE_UNO_HOST_H_
