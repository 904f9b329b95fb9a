// The Inputs cells of a single case, read at start-up in the order the model lays them out:
// utility, utility area, Load ID, useful life, rate schedule block, technology, case
// description, then the cells of the technology.
#ifndef CORVATEL_RUN_SINGLE_CASE_INPUTS_H_
#define CORVATEL_RUN_SINGLE_CASE_INPUTS_H_

#include <string>
#include <string_view>

#include "run/run_context.h"

namespace corvatel {

// Reads the Inputs cells into `context`. Throws InputError naming the cell when a value
// cannot serve: an empty utility, area, Load ID or case description; a useful life that is
// not a number whose whole part is 1 to 31; a technology other than the four names; a
// technology parameter that is not a number.
// REQUIRES: context.wksInputs is set.
void ReadSingleCaseInputs(RunContext& context);

// The climate zone of a utility area text: its last two characters, white space removed from
// both ends ("Territory X 10" -> "10", "Zone 7 " -> "7").
std::string ClimateZone(std::string_view utility_area);

}  // namespace corvatel

#endif  // CORVATEL_RUN_SINGLE_CASE_INPUTS_H_
