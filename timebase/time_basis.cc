#include "timebase/time_basis.h"

#include <stdexcept>

#include <date/tz.h>

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#endif

namespace corvatel {
namespace {

using namespace std::chrono;

#if defined(_WIN32) && !USE_OS_TZDB
// Windows has no tz database: the program carries the IANA text files in "tzdata" beside its
// executable (CORVATEL_TZDATA names another folder), read once, never downloaded.
bool UseShippedTimeZones() {
  std::filesystem::path folder;
  if (const wchar_t* named = _wgetenv(L"CORVATEL_TZDATA"); named && *named) {
    folder = named;
  } else {
    std::wstring exe(32768, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    exe.resize(length);
    folder = std::filesystem::path(exe).parent_path() / "tzdata";
  }
  if (!std::filesystem::exists(folder / "northamerica"))
    throw std::runtime_error("the time-zone database is missing: no tzdata folder with the IANA "
                             "files at " + folder.string() + "; unpack the program again");
  date::set_install(folder.string());
  return true;
}
#endif

const date::time_zone* Zone(const char* name) {
#if defined(_WIN32) && !USE_OS_TZDB
  static const bool shipped = UseShippedTimeZones();
  (void)shipped;
#endif
  return date::locate_zone(name);
}

const date::time_zone* FixedZone() {
  static const date::time_zone* zone = Zone("Etc/GMT+8");
  return zone;
}

// "US/Pacific" is the tz database's link to America/Los_Angeles (its "backward" file), which
// Debian 13 installs only with tzdata-legacy; the rules are the same under either name.
const date::time_zone* PacificZone() {
  static const date::time_zone* zone = []() -> const date::time_zone* {
    try {
      return Zone("US/Pacific");
    } catch (const std::runtime_error&) {
      return Zone("America/Los_Angeles");
    }
  }();
  return zone;
}

}  // namespace

PacificTime FromFixedStamp(date::local_seconds fixed_stamp) {
  // Stamps come in long runs within one offset period of each zone, so the period of the last
  // lookup answers most calls without a search of the tz database.
  thread_local date::sys_info fixed_period{}, pacific_period{};
  thread_local bool have_periods = false;
  if (!have_periods) {
    fixed_period = FixedZone()->get_info(date::sys_seconds{});
    pacific_period = PacificZone()->get_info(date::sys_seconds{});
    have_periods = true;
  }
  // Etc/GMT+8 has a single offset, so every wall-clock reading names exactly one instant.
  date::sys_seconds instant{fixed_stamp.time_since_epoch() - fixed_period.offset};
  if (instant < fixed_period.begin || instant >= fixed_period.end) {
    instant = FixedZone()->to_sys(fixed_stamp, date::choose::earliest);
    fixed_period = FixedZone()->get_info(instant);
  }
  if (instant < pacific_period.begin || instant >= pacific_period.end)
    pacific_period = PacificZone()->get_info(instant);
  return {instant, duration_cast<minutes>(pacific_period.offset)};
}

LocalFields Local(const PacificTime& time) {
  date::local_seconds local = time.local();
  date::local_days day = date::floor<date::days>(local);
  date::year_month_day ymd{day};
  date::hh_mm_ss<seconds> clock{local - day};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(clock.hours().count()),
          static_cast<int>(date::weekday{day}.iso_encoding()) - 1};
}

std::string ToText(const PacificTime& time) {
  std::string text = date::format("%Y-%m-%d %H:%M:%S", time.local());
  int offset = static_cast<int>(time.utc_offset.count());
  char sign = offset < 0 ? '-' : '+';
  offset = offset < 0 ? -offset : offset;
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", sign, offset / 60, offset % 60);
  return text + zone;
}

std::vector<PacificTime> HourlyInstants(int year) {
  if (year < 1 || year > 9999)
    throw std::invalid_argument("the year " + std::to_string(year) +
                                " lies outside 1 to 9999");
  date::local_seconds first{date::local_days{date::year{year} / 1 / 1}};
  date::local_seconds bound =
      date::local_days{date::year{year} / 12 / 31} + hours{23} + minutes{30};
  std::vector<PacificTime> instants;
  instants.reserve(8784);
  for (date::local_seconds stamp = first; stamp <= bound; stamp += hours{1}) {
    PacificTime time = FromFixedStamp(stamp);
    LocalFields local = Local(time);
    if (local.month == 2 && local.day == 29) continue;
    instants.push_back(time);
  }
  return instants;
}

}  // namespace corvatel
