// The hand-written floor of a run's arithmetic, a yardstick for the formula engine: what a
// 20-year run of the example model computes, written as plain loops over arrays with nothing of
// a spreadsheet in between. `batch_bench` prints it beside the engine's time a run.
//
// Every year of both passes (Pre without the generator, Post with it): the net load of every
// hour (load − generation + battery flow), its TOU period from the rate's grid of season and
// day type by hour (the 216 cells of byMonthBills E23:AB31), the net energy summed by month and
// period, and the year's bill as byMonthBills makes it (a net import at the season's price, a
// net export at the price or the export credit, escalated, the customer charge, the minimum
// bill). In the first year of each pass the cost of service (imports and exports at the hour's
// avoided cost, the on-peak delivered energy), as a batch reads byMonthCoS then only; in every
// Post year the generation's avoided cost. With the battery, every Post year first dispatches
// it hour by hour as `AESTOUArbit` does (charging outside "On" from generation, discharging in
// "On"). The profiles, prices and grid are made up, so the figures are not the model's; only
// the work is.
#ifndef CORVATEL_BATCH_RUN_FLOOR_H_
#define CORVATEL_BATCH_RUN_FLOOR_H_

namespace corvatel {

struct RunFloorResult {
  double PreBills = 0, PostBills = 0;  // $ summed over the years
  double AvoidedCosts = 0;             // $ summed over the Post years
  double CostOfService = 0;            // $ of the first year's two passes
};

// One run of `years` years (1 to 31) of the made-up case, with or without the battery.
RunFloorResult RunFloor(int years, bool battery);

// Seconds a 20-year run of RunFloor takes: the fastest of the runs that fill
// `at_least_seconds`, so that a machine shared with other work shows the floor itself.
double RunFloorSecondsARun(bool battery, double at_least_seconds = 0.3);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_RUN_FLOOR_H_
