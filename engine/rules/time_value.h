// Excel's TIME and TIMEVALUE: a time of day as the fraction of a day a serial holds.
#ifndef CORVATEL_ENGINE_RULES_TIME_VALUE_H_
#define CORVATEL_ENGINE_RULES_TIME_VALUE_H_

#include <string_view>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// TIME(hour, minute, second): the arguments truncated, minutes and seconds beyond their range
// carried into hours, the total taken modulo a day. #NUM! for a negative total or an
// argument above 32767.
NumberOrError Time(double hour, double minute, double second);

// TIMEVALUE(text): the time of day of a time or date-and-time text (its date dropped);
// #VALUE! for a text that is neither.
NumberOrError TimeValue(std::string_view text);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_TIME_VALUE_H_
