// Prints how long one refresh of the model takes in LibreOffice after the profile and the
// rate and year cells change, the cost that every pass and year of an evaluation pays.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "host/libreoffice/office_process.h"
#include "model/model.h"
#include "timebase/calendar.h"

int main() {
  using namespace corvatel;
  using Clock = std::chrono::steady_clock;
  std::string pipe = "corvatel_model_bench_" + std::to_string(getpid());
  auto office = host::OfficeProcess::Start(pipe);
  auto host = host::LibreOfficeHost::Attach(pipe);
  auto workbook = model::BuildModel(*host, {});
  Calendar calendar = BuildCalendar(2020);

  host::Block prices(8761, std::vector<cells::Value>(20, 0.05));
  for (int y = 0; y < 20; ++y) prices[0][y] = std::to_string(2020 + y);
  workbook->GetSheet("AvoidCosts").Write("B1:U8761", prices);

  std::vector<double> ms;
  const char* rates[] = {"E-TOU-C", "TOU-DR1", "EV2-A", "B-19"};
  for (int run = 0; run < 12; ++run) {
    host::Block profile(8761, std::vector<cells::Value>(9));
    profile[0] = {"LoadID", "Date", "Hour_num", "Month", "Day", "Consumption_kW",
                  "Consumption_kWh", "NEM_kWh", "Storage_kWh"};
    for (int k = 0; k < 8760; ++k) {
      double kwh = 0.5 + (k % 24) * 0.05 + run * 0.01;
      profile[k + 1] = {"L", calendar.Date[k], calendar.Hour_num[k], calendar.Month[k],
                        calendar.Day[k], kwh, kwh, k % 24 == 12 ? 2.0 : 0.0, 0};
    }
    workbook->GetSheet("HourlyProfile").Write("A5:I8765", profile);
    workbook->GetSheet("byMonthBills").Fill("E4", rates[run % 4]);
    workbook->GetSheet("byMonthBills").Fill("E6", 1 + run % 20);
    auto start = Clock::now();
    workbook->RefreshAll();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("model refresh after a new profile, rate and year: median %.0f ms (min %.0f, max %.0f, n=%zu)\n",
              ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
  workbook->Close();
  workbook.reset();
  host->Quit();
  host.reset();
  office.Stop();
  return 0;
}
