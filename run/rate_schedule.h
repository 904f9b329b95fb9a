// The rate schedule of a single case (Inputs B16:AG18): 31 year slots, each with its year
// number and the rate names of the Pre pass ("Non-DER Baseline Rate") and of the Post pass
// ("NEM DER Rate").
#ifndef CORVATEL_RUN_RATE_SCHEDULE_H_
#define CORVATEL_RUN_RATE_SCHEDULE_H_

#include <string>
#include <vector>

#include "host/cell_value.h"

namespace corvatel {

struct ScheduleSlot {
  cells::Value Year;  // the slot's year number as read (row 16)
  cells::Value pre_rate;
  cells::Value post_rate;
};

// `InputList`, one slot per column C to AG.
using RateSchedule = std::vector<ScheduleSlot>;

// Turns the 3 x 32 block into the schedule, the two rate rows told apart by their labels in
// column B. Throws InputError naming the cells when the labels are not exactly
// "Non-DER Baseline Rate" and "NEM DER Rate" (in either order), or when one of the first
// `nYear` slots has a year number other than its position (1, 2, ... in order) or a rate that
// is not a text.
RateSchedule ParseRateSchedule(const host::Block& block, int nYear);

// One year of a pass: its year number Y and its rate.
struct PassYear {
  int Y;
  std::string rate;
};

// The first `nYear` slots, as the Pre or the Post pass uses them.
std::vector<PassYear> PreYears(const RateSchedule& schedule, int nYear);
std::vector<PassYear> PostYears(const RateSchedule& schedule, int nYear);

}  // namespace corvatel

#endif  // CORVATEL_RUN_RATE_SCHEDULE_H_
