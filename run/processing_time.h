// The closing line of a run on the console, and the seconds as every console line writes them.
#ifndef CORVATEL_RUN_PROCESSING_TIME_H_
#define CORVATEL_RUN_PROCESSING_TIME_H_

#include <string>

namespace corvatel {

// Seconds rounded to two decimals, shortest form, at least one digit after the point: "12.0",
// "0.05", "3.25".
std::string SecondsText(double seconds);

// "Processing time: 12.0 seconds."
std::string ProcessingTimeLine(double seconds);

}  // namespace corvatel

#endif  // CORVATEL_RUN_PROCESSING_TIME_H_
