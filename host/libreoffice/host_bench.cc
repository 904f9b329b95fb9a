// Prints what the LibreOffice host's calls cost: attach, an 8761 x 9 profile block write, a
// refresh of a workbook whose formulas read that block, a single-cell read and a SaveAs.
// Each figure is the median of several runs against a headless LibreOffice started here.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "host/libreoffice/office_process.h"
#include "host/libreoffice/uno_host.h"

namespace {

using namespace corvatel::host;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Report(const char* what, int runs, const std::function<void()>& call) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    call();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::printf("%-58s median %8.2f ms  (min %.2f, max %.2f, n=%d)\n", what, Median(ms),
              *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
              runs);
}

}  // namespace

int main() {
  const std::string pipe = "corvatel_host_bench_" + std::to_string(getpid());
  auto started = Clock::now();
  OfficeProcess office = OfficeProcess::Start(pipe);
  std::printf("%-58s %8.0f ms\n", "soffice start until the pipe accepts",
              std::chrono::duration<double, std::milli>(Clock::now() - started).count());

  auto folder = std::filesystem::temp_directory_path() / ("corvatel-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  auto file = folder / "Corvatel_Model.xlsm";
  {
    auto host = LibreOfficeHost::Attach(pipe);
    auto model = host->NewWorkbook({"HourlyProfile", "byMonthBills"});
    // A bill-like load on the recalculation: 12 months x 3 sums over the profile block.
    for (int month = 1; month <= 12; ++month)
      for (int column = 0; column < 3; ++column) {
        std::string cell = std::string(1, static_cast<char>('B' + column)) + std::to_string(month + 1);
        std::string data = std::string(1, static_cast<char>('F' + column));
        LibreOfficeHost::SetFormula(*model, "byMonthBills", cell,
                                    "=SUMIFS($HourlyProfile." + data + "$6:" + data +
                                        "$8765;$HourlyProfile.D$6:D$8765;" +
                                        std::to_string(month) + ")");
      }
    model->SaveAs(file.string());
    model->Close();
    host->OpenHidden(file);
  }

  std::unique_ptr<LibreOfficeHost> host;
  Report("attach: connect, find the workbook, one sheet", 10, [&] {
    host = LibreOfficeHost::Attach(pipe);
    host->GetWorkbook("Corvatel_Model.xlsm").GetSheet("HourlyProfile");
  });
  Workbook& model = host->GetWorkbook("Corvatel_Model.xlsm");
  Sheet& profile = model.GetSheet("HourlyProfile");
  Block block(8761, std::vector<corvatel::cells::Value>(9));
  block[0] = {"LoadID", "Date", "Hour_num", "Month", "Day", "Consumption_kW",
              "Consumption_kWh", "NEM_kWh", "Storage_kWh"};
  for (int r = 1; r <= 8760; ++r)
    block[r] = {"RES_01", "07/01/2020", r % 24, 1 + (r / 730) % 12, 1 + (r / 24) % 28,
                1.0 + r % 7, 1.0 + r % 7, r % 24 > 6 && r % 24 < 18 ? 2.5 : 0.0, 0};
  Report("write 8761 x 9 block A5:I8765 (one call)", 20, [&] { profile.Write("A5:I8765", block); });
  Report("fill H6:I8765 with 0 (one call)", 20, [&] { profile.Fill("H6:I8765", 0); });
  Report("refresh (hard recalculation, 36 SUMIFS over 8760 rows)", 20, [&] {
    profile.Fill("E1", 1.0);
    model.RefreshAll();
  });
  Report("read one cell", 200, [&] { model.GetSheet("byMonthBills").ReadCell("B2"); });
  Report("read 8761 x 9 block", 10, [&] { profile.Read("A5:I8765"); });
  Report("SaveAs macro-enabled copy", 5, [&] { model.SaveAs((folder / "copy.xlsm").string()); });
  model.Close();
  host.reset();
  office.Stop();
  std::filesystem::remove_all(folder);
  return 0;
}
