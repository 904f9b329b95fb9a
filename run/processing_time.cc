#include "run/processing_time.h"

#include <cmath>

namespace corvatel {

std::string SecondsText(double seconds) {
  long long hundredths = std::llround(seconds * 100);
  if (hundredths < 0) hundredths = 0;
  std::string text = std::to_string(hundredths / 100) + ".";
  int fraction = static_cast<int>(hundredths % 100);
  if (fraction % 10 == 0)
    text += std::to_string(fraction / 10);
  else
    text += (fraction < 10 ? "0" : "") + std::to_string(fraction);
  return text;
}

std::string ProcessingTimeLine(double seconds) {
  return "Processing time: " + SecondsText(seconds) + " seconds.";
}

}  // namespace corvatel
