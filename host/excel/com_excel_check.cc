// com_excel_check: tries every operation of the Excel host against a real Excel, on a scratch
// workbook the tester has open, and prints one line per check. For Windows machines only;
// docs/windows.md gives the workbook to prepare. Exit status 0 when every check passed.
//
//   com_excel_check WORKBOOK SHEET [--close-and-quit]
//
// The checks write A1:D3 and G1 of SHEET and read E1:F1; E1 must hold =1/0, E2 =NA() and F1
// =A1*2, and G1 must be formatted as Text.
// A macro-enabled WORKBOOK (.xlsm) is also saved as a copy beside itself,
// "<name>.check-copy.xlsm". --close-and-quit closes the workbook unsaved and ends Excel.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, which it needs
#include <objbase.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <string>

#include "host/excel/com_excel_host.h"

namespace corvatel::host {
namespace {

int failures = 0;

void Check(const std::string& what, const std::function<std::string()>& check) {
  std::string problem;
  try {
    problem = check();
  } catch (const std::exception& e) {
    problem = e.what();
  }
  std::cout << (problem.empty() ? "pass  " : "FAIL  ") << what
            << (problem.empty() ? "" : ": " + problem) << std::endl;
  if (!problem.empty()) ++failures;
}

std::string Expect(const Block& got, const Block& expected) {
  if (got == expected) return "";
  std::string text = "read";
  for (const auto& row : got)
    for (const cells::Value& value : row) text += " [" + Describe(value) + "]";
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

int Run(const std::string& workbook_name, const std::string& sheet_name, bool close_and_quit) {
  std::unique_ptr<ExcelHost> excel = ExcelHost::Attach();
  std::cout << "pass  attached to the running Excel" << std::endl;
  Workbook& workbook = excel->GetWorkbook(Upper(workbook_name));
  std::cout << "pass  found " << workbook_name << " by its name in capitals" << std::endl;
  Sheet& sheet = workbook.GetSheet(sheet_name);
  std::string full_name = workbook.FullName();
  std::cout << "pass  FullName " << full_name << std::endl;

  Check("a written block reads back the same, texts as they were written", [&] {
    const Block block = {{1.5, "0012", "=A1"}, {"Caf\xC3\xA9 \xF0\x9D\x84\x9E", cells::Value(), -2.0}};
    sheet.Write("A1:C2", block);
    return Expect(sheet.Read("A1:C2"), block);
  });
  Check("an empty text is written as an empty cell", [&] {
    sheet.Write("A3:C3", {{"", cells::Value(), 0.0}});
    return Expect(sheet.Read("A3:C3"), {{cells::Value(), cells::Value(), 0.0}});
  });
  Check("a text written into a cell formatted as Text (G1) reads back without the apostrophe", [&] {
    sheet.Fill("G1", "0012");
    return Expect(sheet.Read("G1"), {{"0012"}});
  });
  Check("a filled range holds the value in every cell", [&] {
    sheet.Fill("D1:D3", 7);
    return Expect(sheet.Read("D1:D3"), {{7.0}, {7.0}, {7.0}});
  });
  Check("a single cell reads as a scalar",
        [&] { return Expect({{sheet.ReadCell("D2")}}, {{7.0}}); });
  Check("error cells read as the text Excel shows (E1 =1/0, E2 =NA())", [&] {
    return Expect(sheet.Read("E1:E2"), {{"#DIV/0!"}, {"#N/A"}});
  });
  Check("after RefreshAll F1 (=A1*2) reflects the value written into A1", [&] {
    sheet.Fill("A1", 4);
    workbook.RefreshAll();
    return Expect(sheet.Read("F1"), {{8.0}});
  });
  Check("with calculation held, Calculate brings F1 up to date after a write into A1", [&] {
    workbook.HoldCalculation();
    sheet.Fill("A1", 5);
    workbook.Calculate();
    std::string calculated = Expect(sheet.Read("F1"), {{10.0}});
    sheet.Fill("A1", 4);
    workbook.RefreshAll();
    workbook.RestoreCalculation();
    return calculated.empty() ? Expect(sheet.Read("F1"), {{8.0}}) : calculated;
  });
  Check("a value Excel would not keep is refused before anything is written", [&] {
    try {
      sheet.Write("A1:B1", {{5.0, std::numeric_limits<double>::quiet_NaN()}});
    } catch (const HostError&) {
      return Expect(sheet.Read("A1"), {{4.0}});
    }
    return std::string("NaN was accepted");
  });
  if (full_name.size() > 5 && Upper(full_name.substr(full_name.size() - 5)) == ".XLSM") {
    std::string copy = full_name.substr(0, full_name.size() - 5) + ".check-copy.xlsm";
    Check("SaveAs writes a macro-enabled copy and leaves the workbook as it is", [&] {
      workbook.SaveAs(copy);
      workbook.SaveAs(copy);  // over the copy of the first save
      std::u8string path(reinterpret_cast<const char8_t*>(copy.data()), copy.size());
      if (!std::filesystem::exists(std::filesystem::path(path))) return "no file " + copy;
      if (workbook.FullName() != full_name) return "the workbook is now " + workbook.FullName();
      return std::string();
    });
  } else {
    std::cout << "skip  SaveAs: the workbook is not a macro-enabled .xlsm" << std::endl;
  }
  if (close_and_quit) {
    Check("Close without saving, then Quit", [&] {
      workbook.Close();
      excel->Quit();
      return std::string();
    });
  }
  std::cout << (failures == 0 ? "every check passed" : std::to_string(failures) + " failed")
            << std::endl;
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace corvatel::host

int main(int argc, char** argv) {
  SetConsoleOutputCP(CP_UTF8);
  if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--close-and-quit")) {
    std::cerr << "usage: com_excel_check WORKBOOK SHEET [--close-and-quit]" << std::endl;
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::cerr << "COM cannot be started" << std::endl;
    return 1;
  }
  int status;
  try {
    status = corvatel::host::Run(argv[1], argv[2], argc == 4);
  } catch (const std::exception& e) {
    std::cerr << "FAIL  " << e.what() << std::endl;
    status = 1;
  }
  CoUninitialize();
  return status;
}
