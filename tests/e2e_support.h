// Small helpers of the end-to-end tests, which run the programs as an analyst does.
#ifndef CORVATEL_TESTS_E2E_SUPPORT_H_
#define CORVATEL_TESTS_E2E_SUPPORT_H_

#include <sys/types.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "io/xlsx_reader.h"

namespace corvatel::testing {

// The whole content of a file; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// `text` quoted for a shell command line (it must hold no single quote).
inline std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Today's date as the program stamps its files (a run across midnight keeps the start date).
inline std::string LocalStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%Y%m%d", &local);
  return stamp;
}

// Every cell of every sheet of an xlsx workbook, by sheet name: two workbooks with equal cells
// show the same figures whatever their files' bytes.
using WorkbookCells = std::map<std::string, std::vector<std::vector<XlsxCell>>>;
inline WorkbookCells Cells(const std::filesystem::path& file) {
  WorkbookCells cells;
  XlsxWorkbook book(file);
  for (const std::string& sheet : book.SheetNames())
    book.ReadSheet(sheet, [&](int, const std::vector<XlsxCell>& row) { cells[sheet].push_back(row); });
  return cells;
}

// The offices whose profiles lie in `temporary` (the TMPDIR a test gave the launcher), so that a
// test counts and ends its own offices and never those of a test running beside it.
inline std::vector<pid_t> OfficesUnder(const std::filesystem::path& temporary) {
  // The profile's URL escapes spaces; the bracket keeps the pattern from matching the shell
  // that runs pgrep.
  std::string url;
  for (char c : temporary.string()) url += c == ' ' ? std::string("%20") : std::string(1, c);
  std::string command = "pgrep -f " + Quote("UserInstallation=file://" + url +
                                             "/[c]orvatel-office-") + " || true";
  std::array<char, 64> line;
  std::vector<pid_t> pids;
  FILE* ps = popen(command.c_str(), "r");
  while (ps && fgets(line.data(), line.size(), ps)) pids.push_back(std::atoi(line.data()));
  if (ps) pclose(ps);
  return pids;
}

#ifdef MAKE_MODEL
// A data folder for the model `make_model` builds with `options` ("--mode Y"): the model, the
// load shapes, the avoided-cost files, the example's weather files and the PV module workbook.
// Returns the model's path; an empty path when a generator failed.
inline std::filesystem::path MakeModelFolder(const std::filesystem::path& folder,
                                             const std::string& options) {
  namespace fs = std::filesystem;
  auto run = [](const std::string& command) {
    return std::system((command + " >/dev/null 2>&1 </dev/null").c_str()) == 0;
  };
  fs::path model = folder / "Corvatel_Model.xlsm";
  bool made = run(std::string(MAKE_MODEL) + " " + Quote(model) + " " + options) &&
              run(std::string(MAKE_LOAD_SHAPES) + " " + Quote(folder / "_InputLoadShapes.xlsx")) &&
              run(std::string(MAKE_AVOIDED_COSTS) + " " + Quote(folder / "_Input_AC"));
  fs::create_directories(folder / "_Input_WX");
  for (const auto& file : fs::directory_iterator(fs::path(EXAMPLE_FOLDER) / "_Input_WX"))
    if (file.path().extension() == ".csv")
      fs::copy_file(file.path(), folder / "_Input_WX" / file.path().filename());
  made = made && run(std::string(MAKE_PV_MODULE) + " " + Quote(PV_MODULE_CSV) + " " +
                     Quote(folder / "_Input_WX" / "PV_SandiaMod.xlsx"));
  return made ? model : fs::path();
}
#endif

}  // namespace corvatel::testing

#endif  // CORVATEL_TESTS_E2E_SUPPORT_H_
