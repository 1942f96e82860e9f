// The battery-backed real-time clock. It starts at a settable date and time
// and runs with virtual time; nothing here reads or touches the host clock.
#pragma once

#include <cstdint>

#include "pc/time.h"

namespace pc {

struct DateTime {
  int year = 1995;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const DateTime&) const = default;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t days_from_civil(int year, int month, int day);
DateTime civil_from_seconds(std::int64_t seconds_since_1970);
std::int64_t seconds_from_civil(const DateTime& dt);

class Rtc {
 public:
  explicit Rtc(const DateTime& start = {}) : start_seconds_(seconds_from_civil(start)) {}

  // The clock's reading at virtual time `now`.
  DateTime read(Nanos now) const;
  // Sets the clock so that it reads `dt` at `now`.
  void set(Nanos now, const DateTime& dt);

 private:
  std::int64_t start_seconds_;  // reading at virtual time 0
};

}  // namespace pc
