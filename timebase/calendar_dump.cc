// calendar_dump YEAR...: every hour of each year's calendar as the program builds it, a line an
// hour: "2020-11-01 01:00:00-07:00 11/01/2020 1 11 1 WE". Built for Linux and for Windows, so
// that the two time-zone databases can be compared hour for hour (scripts/test-windows).
#include <iostream>
#include <stdexcept>
#include <string>

#include "timebase/calendar.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: calendar_dump YEAR...\n";
    return 2;
  }
  try {
    for (int i = 1; i < argc; ++i) {
      corvatel::Calendar calendar = corvatel::BuildCalendar(std::stoi(argv[i]));
      for (size_t k = 0; k < calendar.size(); ++k)
        std::cout << corvatel::ToText(calendar.Datetime[k]) << ' ' << calendar.Date[k] << ' '
                  << calendar.Hour_num[k] << ' ' << calendar.Month[k] << ' ' << calendar.Day[k]
                  << ' ' << calendar.WeekEndHoliday[k] << '\n';
    }
  } catch (const std::exception& e) {
    std::cerr << "calendar_dump: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
