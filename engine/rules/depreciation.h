// Excel's depreciation of an asset: SLN, SYD, DB, DDB, VDB. Each gives #NUM! for the negative
// costs and salvages and the periods outside the asset's life that its Microsoft page names.
#ifndef CORVATEL_ENGINE_RULES_DEPRECIATION_H_
#define CORVATEL_ENGINE_RULES_DEPRECIATION_H_

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// Straight line; #DIV/0! for a life of 0.
NumberOrError Sln(double cost, double salvage, double life);
// Sum of the years' digits.
NumberOrError Syd(double cost, double salvage, double life, double per);
// Fixed-declining balance at the rate 1 - (salvage/cost)^(1/life) rounded to three places;
// the first year has `month` months and a last, partial year follows when month < 12.
NumberOrError Db(double cost, double salvage, double life, double period, double month = 12);
// Double-declining balance (or `factor` times the straight-line rate), never below salvage.
NumberOrError Ddb(double cost, double salvage, double life, double period, double factor = 2);

// Variable declining balance: the depreciation from the end of period `start` to the end of
// period `end`, switching to straight line where that gives more unless `no_switch`.
NumberOrError Vdb(double cost, double salvage, double life, double start, double end,
                  double factor = 2, bool no_switch = false);
// Whether Vdb's result is Excel's: for whole periods of a whole life only; the page leaves
// how a fraction of a period shares in the switch to straight line open.
bool VdbIsKnown(double life, double start, double end);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_DEPRECIATION_H_
