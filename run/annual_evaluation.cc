#include "run/annual_evaluation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "generation/pv_sim.h"
#include "generation/weather.h"
#include "generation/wind.h"
#include "loads/profile_sheet.h"
#include "run/cell_reading.h"
#include "run/model_cells.h"
#include "run/recalculation.h"
#include "storage/dispatch.h"
#include "timebase/tou_hours.h"

namespace corvatel {
namespace {

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// The Post frame's output is joined from the generation table for these technologies; a fuel
// cell's is a constant.
bool JoinsGeneration(const std::string& Tech) {
  return Contains(Tech, "Solar PV") || Tech == "Wind";
}

std::optional<double> Times(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b) return std::nullopt;
  return *a * *b;
}

const char* PassName(Pass load) { return load == Pass::kPre ? "Pre" : "Post"; }

void MarkYear(RunContext& context, Pass load, int Year) {
  context.progress.step =
      std::string("the ") + PassName(load) + " pass, year " + std::to_string(Year);
}

// What the years of a storage run reuse, so that a year allocates no rows of its own: the
// calendar keyed for its periods (made in the first year; the calendar does not change within a
// run) and the rows each year fills.
struct StorageBuffers {
  bool keyed = false;
  TOUCalendarKeys keys;
  std::vector<const std::optional<std::string>*> periods;  // per calendar hour
  DispatchFrame df;
  host::Block storage;  // column I: the header and one value per calendar hour
};

// The storage year step: the periods of the year's rate, the net load, the battery dispatch
// from its starting state, the delivered energy and its value, the battery flow into the
// profile's column I, then Calc.
void StorageYear(RunContext& context, ImpactsTables& impacts, PostFrame& frame,
                 const GenerationTable& generation, const PassYear& year, size_t column,
                 double factor, StorageBuffers& buffers) {
  const Technology& t = context.technology;
  if (!buffers.keyed) {
    buffers.keys = KeyTOUCalendar(context.BackBone);
    buffers.keyed = true;
  }
  TOUHrs(buffers.keys, context.TOUHours, year.rate, buffers.periods);
  DispatchFrame& df = buffers.df;
  const size_t n = frame.size();
  df.Period.resize(n);
  df.NEM_kWh.resize(n);
  df.NetLoad.resize(n);
  df.Grp_Sequence.resize(n);
  for (size_t r = 0; r < n; ++r) {
    std::optional<double>& NEM_kWh = df.NEM_kWh[r];
    NEM_kWh.reset();
    if (frame.kWh_sim[r]) NEM_kWh = *frame.kWh_sim[r] * factor;
    const std::optional<std::string>* period = buffers.periods[frame.hour[r]];
    if (period != nullptr)
      df.Period[r] = *period;
    else
      df.Period[r].reset();
    std::optional<double>& net = df.NetLoad[r];
    net.reset();
    if (frame.Consumption_kWh[r] && NEM_kWh) net = *frame.Consumption_kWh[r] - *NEM_kWh;
    df.Grp_Sequence[r] = frame.Grp_Sequence[r];
  }
  const double capacity = t.AESCapacitykWh.value();
  StartingState(df, capacity);
  const std::string& mode = t.AESOperMode.value();
  if (mode == "TOU Arbitrage" || mode == "Self Consumption") {
    const cells::Value& interval = context.IntvlLength;
    if (!interval.is_number() || !(interval.number() > 0))
      throw InputError("byMonthBills!D5 (interval length, minutes) holds " +
                       host::Describe(interval) +
                       "; the battery's power limit per hour needs a positive interval length");
    StorageParameters storage{capacity, t.AESCapacitykW.value(), t.AESRte.value(),
                              t.AESExport.value(), interval.number()};
    mode == "TOU Arbitrage" ? AESTOUArbit(df, storage) : AESSelfCons(df, storage);
  }
  double energy = 0, avoided = 0;
  for (size_t r = 0; r < n; ++r) {
    frame.Storage_kWh[r] = df.AESDischarge[r] + df.AESCharge[r];
    const std::optional<double>& NEM_kWh = df.NEM_kWh[r];
    if (!NEM_kWh) continue;
    double produced = *NEM_kWh - frame.Storage_kWh[r];  // "Energy Prod kWh"
    energy += produced;
    if (frame.generation_row[r])
      if (const auto& price = generation.prices[column][*frame.generation_row[r]])
        avoided += produced * *price;
  }
  impacts.EnergyProd[year.Y - 1] = energy;
  impacts.AvoidedCosts[year.Y - 1] = avoided;

  // Column I: the header and one value per calendar hour, 0 for an hour the frame lacks.
  host::Block& storage = buffers.storage;
  const size_t rows = static_cast<size_t>(context.nRow) + 1;
  if (storage.size() != rows) {
    storage.assign(rows, std::vector<cells::Value>(1, 0.0));
    storage[0][0] = "Storage_kWh";
  } else {
    for (size_t k = 1; k < rows; ++k) storage[k][0] = 0.0;
  }
  for (size_t r = 0; r < n; ++r)
    if (frame.hour[r] + 1 < storage.size()) storage[frame.hour[r] + 1][0] = frame.Storage_kWh[r];
  InputStorage(*context.wksLoad, context.nRow, storage);
  Calc(context, impacts, Pass::kPost, year.rate, year.Y);
}

}  // namespace

void Calc(RunContext& context, ImpactsTables& impacts, Pass load, const std::string& Rate,
          int Year) {
  MarkYear(context, load, Year);
  // Writing a cell marks every formula depending on it for recalculation, even when the value
  // does not change; the rate feeds the TOU period of every hour. While only what changed is
  // recalculated, a rate or year the model already holds from the program is not written again.
  bool keep = context.recalc == Recalc::kChanged && context.calculation_held;
  if (!(keep && context.rate_in_model == Rate)) {
    context.wksCalc->Fill(model_cells::kBillRate.cells, Rate);
    context.rate_in_model = Rate;
  }
  if (!(keep && context.year_in_model == Year)) {
    context.wksCalc->Fill(model_cells::kBillYear.cells, Year);
    context.year_in_model = Year;
  }
  Recalculate(context);
  cells::Value bill = context.wksCalc->ReadCell(model_cells::kTotalBill.cells);
  if (!bill.is_number())
    throw InputError(CellLabel(*context.wksCalc, model_cells::kTotalBill) + " holds " + host::Describe(bill) +
                     " after the " + PassName(load) + " pass of year " + std::to_string(Year) +
                     " on the rate \"" + Rate + "\"; the model must compute a number there");
  (load == Pass::kPre ? impacts.PreBalance : impacts.PostBalance)[Year - 1] = bill.number();
}

GenerationTable BuildGenerationTable(const RunContext& context, const ACdata& ACdata) {
  const Technology& t = context.technology;
  GenerationTable table;
  if (Contains(t.Tech, "Solar PV")) {
    WXdata weather = CTZ22Data(context.data_folder_rev, t.WXFileName.value());
    WeatherSite site = SiteValues(weather);
    SapmModule module = ReadSapmModule(WeatherPath(context.data_folder_rev, kPvModuleFile));
    // The PV stamps are the calendar's: weather record k is the k-th hour of the load year.
    table.Datetime = context.BackBone.Datetime;
    std::vector<double> kwh =
        SimulatePv(table.Datetime,
                   {weather.dni_w_m2, weather.ghi_w_m2, weather.dhi_w_m2, weather.temp_air_c,
                    weather.wind_speed_m_s},
                   {site.Lat, site.Long, site.Elevation},
                   {t.Tilt.value(), t.Azimuth.value(), t.Section_DCkW.value()}, module);
    table.kWh_sim.assign(kwh.begin(), kwh.end());
  } else if (t.Tech == "Fuel Cell") {
    table.Datetime = context.BackBone.Datetime;
  } else if (t.Tech == "Wind") {
    // Weather record k is paired with calendar hour k, as for PV, whatever the load year.
    WindTable wind = WindSim(CTZ22WindSpeed(context.data_folder_rev, t.WXFileName.value()),
                             context.BackBone.Datetime, t.UpperHubHeight.value(), t.LowerHubHeight,
                             t.WindShearExpo, t.Section_DCkW.value());
    table.Datetime = std::move(wind.Datetime);
    table.kWh_sim = std::move(wind.kWh_sim);
  } else {
    throw InputError("the technology \"" + t.Tech + "\" is not one the program evaluates");
  }
  table.years = ACdata.years;
  table.prices = AttachByPosition(ACdata, table.Datetime.size());
  return table;
}

PostFrame AssemblePostFrame(const RunContext& context, const LoadFrame& load,
                            const std::string& only_load_id, const GenerationTable& generation) {
  const Technology& t = context.technology;
  std::unordered_map<int64_t, size_t> generation_at;
  for (size_t g = 0; g < generation.Datetime.size(); ++g)
    generation_at.emplace(generation.Datetime[g].instant.time_since_epoch().count(), g);

  bool joins = JoinsGeneration(t.Tech);
  double constant = 0;
  if (!joins) {
    if (!t.Section_DCkW || !t.FuelCellCF)
      throw std::logic_error("a fuel cell needs its size and capacity factor");
    constant = *t.Section_DCkW * *t.FuelCellCF;
  }

  PostFrame frame;
  std::map<std::string, int> sequence;
  for (size_t k = 0; k < load.size(); ++k) {
    if (!only_load_id.empty() && load.LoadID[k] != only_load_id) continue;
    frame.hour.push_back(k);
    frame.LoadID.push_back(load.LoadID[k]);
    frame.Consumption_kWh.push_back(load.Consumption_kWh[k]);
    frame.Datetime.push_back(load.Datetime[k]);
    auto at = generation_at.find(load.Datetime[k].instant.time_since_epoch().count());
    frame.generation_row.push_back(at == generation_at.end() ? std::nullopt
                                                             : std::optional<size_t>(at->second));
    if (joins)
      frame.kWh_sim.push_back(at == generation_at.end() || generation.kWh_sim.empty()
                                  ? std::nullopt
                                  : generation.kWh_sim[at->second]);
    else
      frame.kWh_sim.push_back(constant);
    frame.Storage_kWh.push_back(0.0);
    frame.Grp_Sequence.push_back(++sequence[load.LoadID[k]]);
  }
  return frame;
}

host::Block PostProfileBlock(const PostFrame& frame, const LoadFrame& load) {
  std::vector<int> row_of(load.size(), -1);
  for (size_t r = 0; r < frame.size(); ++r) row_of[frame.hour[r]] = static_cast<int>(r);
  auto value = [](const std::optional<double>& v) {
    return v ? cells::Value(*v) : cells::Value();
  };
  host::Block block;
  block.reserve(load.size() + 1);
  block.emplace_back(std::begin(kProfileHeaders), std::end(kProfileHeaders));
  for (size_t k = 0; k < load.size(); ++k) {
    int r = row_of[k];
    if (r < 0) {
      block.push_back({cells::Value(), load.Date[k], load.Hour_num[k], load.Month[k],
                       load.Day[k], cells::Value(), cells::Value(), 0, 0});
      continue;
    }
    block.push_back({load.LoadID[k].empty() ? cells::Value() : cells::Value(load.LoadID[k]),
                     load.Date[k], load.Hour_num[k], load.Month[k], load.Day[k],
                     value(load.Consumption_kW[k]), value(load.Consumption_kWh[k]),
                     value(frame.kWh_sim[r]), frame.Storage_kWh[r]});
  }
  return block;
}

void PrePass(RunContext& context, ImpactsTables& impacts, const std::vector<PassYear>& years,
             const YearHooks& hooks) {
  for (const PassYear& year : years) {
    if (hooks.before) hooks.before(year);
    Calc(context, impacts, Pass::kPre, year.rate, year.Y);
    if (hooks.after) hooks.after(year);
  }
}

void PostPass(RunContext& context, ImpactsTables& impacts, PostFrame& frame,
              const GenerationTable& generation, const std::vector<PassYear>& years,
              const YearHooks& hooks) {
  const Technology& t = context.technology;
  StorageBuffers storage;
  for (const PassYear& year : years) {
    MarkYear(context, Pass::kPost, year.Y);
    if (hooks.before) hooks.before(year);
    std::string calendar_year = std::to_string(context.year + year.Y - 1);
    size_t column = 0;
    while (column < generation.years.size() && generation.years[column] != calendar_year) ++column;
    if (column == generation.years.size())
      throw std::logic_error("the avoided costs hold no column " + calendar_year);
    double factor = std::pow(1.0 - t.DegradRate.value_or(0.0), year.Y - 1);

    if (t.Tech == "Fuel Cell" || t.Tech == "Solar PV" || t.Tech == "Wind") {
      double energy = 0, avoided = 0;
      for (size_t r = 0; r < frame.size(); ++r) {
        std::optional<double> NEM_kWh;
        if (frame.kWh_sim[r]) NEM_kWh = *frame.kWh_sim[r] * factor;
        std::optional<double> price;
        if (frame.generation_row[r]) price = generation.prices[column][*frame.generation_row[r]];
        std::optional<double> AC_Amt = Times(NEM_kWh, price);
        if (NEM_kWh) energy += *NEM_kWh;
        if (AC_Amt) avoided += *AC_Amt;
      }
      impacts.EnergyProd[year.Y - 1] = energy;
      impacts.AvoidedCosts[year.Y - 1] = avoided;
      Calc(context, impacts, Pass::kPost, year.rate, year.Y);
      if (hooks.after) hooks.after(year);
    } else if (t.Tech == "Solar PV + Storage") {
      StorageYear(context, impacts, frame, generation, year, column, factor, storage);
      if (hooks.after) hooks.after(year);
    }
  }
}

double RoundToCentHalfEven(double value) {
  // printf rounds the exact binary value to nearest, ties to even, as the rounding wanted.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return std::strtod(text, nullptr);
}

void FinaliseAndTransfer(RunContext& context, ImpactsTables& impacts) {
  context.progress.step = "writing the annual rows to ProFormaResults";
  auto finalise = [](std::array<std::optional<double>, 31>& values, bool round) {
    for (std::optional<double>& value : values)
      value = round ? RoundToCentHalfEven(value.value_or(0.0)) : value.value_or(0.0);
  };
  finalise(impacts.EnergyProd, false);
  finalise(impacts.AvoidedCosts, false);
  finalise(impacts.PreBalance, true);
  finalise(impacts.PostBalance, true);
  auto row = [](const std::array<std::optional<double>, 31>& values) {
    host::Block block(1, std::vector<cells::Value>(31));
    for (int y = 0; y < 31; ++y) block[0][y] = *values[y];
    return block;
  };
  host::Sheet& results = *context.wksResults;
  using namespace model_cells;
  for (const ModelCell& cells : {kEnergyProduced, kAvoidedCosts, kPreBalance, kPostBalance})
    results.Fill(cells.cells, 0);
  results.Write(kEnergyProduced.cells, row(impacts.EnergyProd));
  results.Write(kAvoidedCosts.cells, row(impacts.AvoidedCosts));
  results.Write(kPreBalance.cells, row(impacts.PreBalance));
  results.Write(kPostBalance.cells, row(impacts.PostBalance));
}

}  // namespace corvatel
