#include "engine/rules/time_value.h"

#include <cmath>

#include "engine/rules/text_number.h"

namespace corvatel::engine {

// https://support.microsoft.com/en-us/office/time-function-9a5aff99-8f7d-4611-845e-747d0b8d5457
NumberOrError Time(double hour, double minute, double second) {
  hour = std::trunc(hour);
  minute = std::trunc(minute);
  second = std::trunc(second);
  if (hour > 32767 || minute > 32767 || second > 32767) return Error::kNum;
  const double seconds = hour * 3600 + minute * 60 + second;
  if (seconds < 0) return Error::kNum;
  return std::fmod(seconds, 86400) / 86400;
}

// https://support.microsoft.com/en-us/office/timevalue-function-0b615c12-33d8-4431-bf3d-f3eb6d186645
NumberOrError TimeValue(std::string_view text) {
  const std::optional<double> serial = ParseDateTimeText(text);
  if (!serial) return Error::kValue;
  return *serial - std::floor(*serial);
}

}  // namespace corvatel::engine
