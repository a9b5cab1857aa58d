/*
 * Converts between calendar text and a count of days, so that callers can add to days and compare
 * them as plain integers. The two directions undo each other for a valid ten-character date:
 * "1970-01-02" is 1 and 1 is "1970-01-02" again.
 */
#include "tools/dashboard/calendar_days.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace dashboard {
namespace {

std::optional<int> Digits(std::string_view text) {
  int value = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must take up the whole text, so "1x" is refused instead of being read as 1.
  if (read.ec != std::errc() || read.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> DayNumber(std::string_view day) {
  // Text after the tenth character is ignored, so a full timestamp gives its day.
  if (day.size() < 10 || day[4] != '-' || day[7] != '-') return std::nullopt;
  const auto year = Digits(day.substr(0, 4));
  const auto month = Digits(day.substr(5, 2));
  const auto dayOfMonth = Digits(day.substr(8, 2));
  if (!year || !month || !dayOfMonth) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*dayOfMonth))};
  // Digits alone do not make a date: 30 February gets this far and is refused here.
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date).time_since_epoch().count();
}

std::string DayText(std::int64_t dayNumber) {
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(dayNumber))};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

}  // namespace dashboard
