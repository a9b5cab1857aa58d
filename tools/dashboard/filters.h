#pragma once
// What a reader narrows the figures to, carried in the page's address so that a view can be
// shared: `from` and `to` (days, both included), `app_version`, `platform`, `test_version` and
// `tz`, the time zone whose days the day figures are counted in. A parameter left out or
// empty is no filter, which is what the page's form sends for a field left blank.
//
// Time zones are fixed offsets from UTC: "UTC", every whole hour from "UTC-12:00" to
// "UTC+14:00", and the half hours in common use (see kHalfHourZones). The summaries are kept by
// the half hour, which is what a day of any of these is composed from; an offset of 45
// minutes is refused rather than rounded.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dashboard {

struct Filters {
  std::string from{};  // "YYYY-MM-DD" in the zone's days; "" for no bound
  std::string to{};
  std::optional<std::string> appVersion{};
  std::optional<std::string> platform{};     // device_platform, as its number's text
  std::optional<std::string> testVersion{};  // the version prefix of the groups ("3" of "3-B")
  int zoneMinutes = 0;                     // east of UTC
};

// The offsets of half an hour accepted besides the whole hours, in minutes east of UTC.
inline constexpr int kHalfHourZones[] = {-570, -210, 210, 270, 330, 390, 570, 630};

// The filters a query asks for, `value(name)` giving each parameter decoded ("" when absent);
// null with `error` saying which value is refused and why.
std::optional<Filters> ReadFilters(const std::function<std::string(std::string_view)>& value, std::string& error);
// The query of the filters set, "from=…&tz=…", encoded; "" when none is.
std::string FilterQuery(const Filters& filters);
// "UTC", "UTC+05:30", "UTC-03:00".
std::string ZoneText(int minutes);
// A query parameter's value encoded for an address.
std::string EncodeQueryValue(std::string_view value);
// The test version of a group: its name up to the first '-' ("3" of "3-B"), "" without one.
std::string TestVersionOf(std::string_view group);

}  // namespace dashboard
