// One evaluation of a load shape and a generator over the generator's life: the Pre pass
// (bills without the generator), the generation table, the Post frame, the Post pass (bills
// with the generator, its degraded energy and that energy's avoided costs) and the transfer
// of the four annual rows into the pro-forma sheet. The single-case and batch runs supply the
// inputs, print their progress lines and take their captures through the hooks.
#ifndef CORVATEL_RUN_ANNUAL_EVALUATION_H_
#define CORVATEL_RUN_ANNUAL_EVALUATION_H_

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/cell_value.h"
#include "loads/load_frame.h"
#include "run/rate_schedule.h"
#include "run/run_context.h"
#include "valuation/avoided_cost.h"

namespace corvatel {

// `BalanceImpacts` ("Pre-Balance", "Post-Balance") and `EnergyImpacts` ("Energy Prod (kWh)",
// "Avoided Costs") over the year numbers 1 to 31; a year not yet filled is empty.
struct ImpactsTables {
  std::array<std::optional<double>, 31> PreBalance;
  std::array<std::optional<double>, 31> PostBalance;
  std::array<std::optional<double>, 31> EnergyProd;
  std::array<std::optional<double>, 31> AvoidedCosts;
};

enum class Pass { kPre, kPost };

// `Calc`: the rate to byMonthBills E4, the year number to E6, a refresh, and F126, the year's
// bill, into the impacts table of the pass. Throws InputError naming the pass, year and rate
// when F126 does not hold a number. REQUIRES: 1 <= Year <= 31.
void Calc(RunContext& context, ImpactsTables& impacts, Pass load, const std::string& Rate, int Year);

// The generation table `sim_output`: the generator's hourly output in year 1 (empty for a fuel
// cell, whose output is a constant) and, attached by row position, the avoided-cost columns.
struct GenerationTable {
  std::vector<PacificTime> Datetime;
  std::vector<std::optional<double>> kWh_sim;  // one per row, or none at all (fuel cell)
  std::vector<std::string> years;
  std::vector<std::vector<std::optional<double>>> prices;  // [year column][row], $/kWh
};

// The generation table of the run's technology, with the prices attached; the Post frame and
// the Post pass read it.
GenerationTable BuildGenerationTable(const RunContext& context, const ACdata& ACdata);

// The Post frame `OutPostData`: load rows in calendar order with the year-1 output, the
// battery flow and the row's position among the rows of its Load ID.
struct PostFrame {
  std::vector<size_t> hour;  // calendar row of each frame row
  std::vector<std::string> LoadID;
  std::vector<std::optional<double>> Consumption_kWh;
  std::vector<PacificTime> Datetime;
  std::vector<std::optional<double>> kWh_sim;
  std::vector<double> Storage_kWh;
  std::vector<int> Grp_Sequence;
  // The generation-table row of each frame row's instant; empty where the table has none.
  std::vector<std::optional<size_t>> generation_row;

  size_t size() const { return hour.size(); }
};

// The Post frame from the joined load frame (every hour, or only the hours whose Load ID is
// `only_load_id` when it is not empty), its output joined from the generation table by instant
// (a fuel cell's constant in every row).
PostFrame AssemblePostFrame(const RunContext& context, const LoadFrame& load,
                            const std::string& only_load_id, const GenerationTable& generation);

// The profile block of the Post frame: the nine profile columns with the output under
// "NEM_kWh", one row per calendar hour so that every row stays on its hour. An hour the frame
// does not hold keeps its date and hour, with empty load and zero generation and storage; an
// hour whose output is missing has an empty "NEM_kWh".
host::Block PostProfileBlock(const PostFrame& frame, const LoadFrame& load);

// The pass hooks: `before` runs before a year's step (progress lines), `after` right after
// the year's Calc (captures).
struct YearHooks {
  std::function<void(const PassYear&)> before;
  std::function<void(const PassYear&)> after;
};

// The Pre pass: `Calc` of every Pre year, the bills without the generator.
void PrePass(RunContext& context, ImpactsTables& impacts, const std::vector<PassYear>& years,
             const YearHooks& hooks);

// The Post pass: every Post year's output degraded and valued at that year's avoided costs,
// then `Calc`.
void PostPass(RunContext& context, ImpactsTables& impacts, PostFrame& frame,
              const GenerationTable& generation, const std::vector<PassYear>& years,
              const YearHooks& hooks);

// The transfer, after both passes: empty cells to 0, balances rounded half to even to the cent,
// the four rows cleared and written into ProFormaResults.
void FinaliseAndTransfer(RunContext& context, ImpactsTables& impacts);

// Rounds to two decimals; a value exactly halfway between two cents goes to the even cent.
double RoundToCentHalfEven(double value);

}  // namespace corvatel

#endif  // CORVATEL_RUN_ANNUAL_EVALUATION_H_
