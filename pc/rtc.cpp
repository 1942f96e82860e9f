/*
 * Keeps the clock as an offset: start_seconds_ is the calendar time at virtual time zero, in
 * seconds since 1970-01-01. Reading adds the elapsed whole seconds and setting subtracts them, so
 * nothing has to tick.
 */
#include "pc/rtc.h"

namespace pc {

// Howard Hinnant's well-known civil-date algorithms.
std::int64_t days_from_civil(int year, int month, int day) {
  // Years run from March, which puts the leap day last; January and February count towards the
  // year before.
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 gives era 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

DateTime civil_from_seconds(std::int64_t seconds) {
  // Rounds down, not towards zero: -1 second is day -1 with 86399 seconds left.
  std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  std::int64_t rest = seconds - days * 86400;
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  // Takes out the leap days before dividing; the era's last day, 146096, gives 145999 / 365 = 399,
  // not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  DateTime dt;
  dt.year = static_cast<int>(year);
  dt.month = static_cast<int>(month);
  dt.day = static_cast<int>(day);
  dt.hour = static_cast<int>(rest / 3600);
  dt.minute = static_cast<int>(rest / 60 % 60);
  dt.second = static_cast<int>(rest % 60);
  return dt;
}

std::int64_t seconds_from_civil(const DateTime& dt) {
  return days_from_civil(dt.year, dt.month, dt.day) * 86400 + dt.hour * 3600 + dt.minute * 60 + dt.second;
}

DateTime Rtc::read(Nanos now) const { return civil_from_seconds(start_seconds_ + now / kNanosPerSecond); }

void Rtc::set(Nanos now, const DateTime& dt) { start_seconds_ = seconds_from_civil(dt) - now / kNanosPerSecond; }

}  // namespace pc
