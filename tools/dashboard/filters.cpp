/*
 * Turns address parameters into checked filters, and filters back into an address. ReadFilters
 * asks its callback for each parameter by name and stops at the first value it refuses, returning
 * null with the reason in `error`. FilterQuery goes the other way, writing the set fields in a
 * fixed order, with the zone spelled by ZoneText and every value percent-encoded. An accepted
 * offset written by ZoneText is read back by ZoneMinutes as the same offset, so a shared view
 * survives the round trip.
 */
#include "tools/dashboard/filters.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "tools/dashboard/calendar_days.h"

namespace dashboard {
namespace {

// Longer than any version the game names; a longer value is a mistake, not a filter.
constexpr std::size_t kLongestText = 64;

// The remainder keeps the sign of a negative offset: -570 % 60 is -30, so it is looked up in the
// list, while -720 % 60 is 0 and is held to the whole-hour range.
bool AcceptedZone(int minutes) {
  if (minutes % 60 == 0) return minutes >= -12 * 60 && minutes <= 14 * 60;
  return std::ranges::find(kHalfHourZones, minutes) != std::end(kHalfHourZones);
}

// "UTC", or "UTC" and a sign and "HH:MM". A '+' left unencoded in an address reads as a space,
// and a space means nothing else here, so it is taken for the '+'.
std::optional<int> ZoneMinutes(std::string text) {
  if (text == "UTC") return 0;
  // The length is tested first, so the fixed positions read below all exist: "UTC+05:30" is nine
  // characters, with the sign at 3 and the colon at 6.
  if (text.size() != 9 || text.substr(0, 3) != "UTC" || text[6] != ':') return std::nullopt;
  const char sign = text[3] == ' ' ? '+' : text[3];
  if (sign != '+' && sign != '-') return std::nullopt;
  for (const std::size_t at : {4u, 5u, 7u, 8u}) {
    if (!std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
  }
  const int hours = std::atoi(text.substr(4, 2).c_str());
  const int minutes = std::atoi(text.substr(7, 2).c_str());
  // Without this, "UTC+04:90" would add up to 330 and pass for +05:30.
  if (minutes >= 60) return std::nullopt;
  // The sign covers the minutes too: "UTC-03:30" gives -(180 + 30) = -210.
  const int offset = (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
  if (!AcceptedZone(offset)) return std::nullopt;
  return offset;
}

// The fixed ten characters also keep ReadFilters' comparison of days as text in date order.
bool IsDay(const std::string& text) { return text.size() == 10 && DayNumber(text).has_value(); }

bool IsNumber(const std::string& text) {
  return !text.empty() && text.size() <= 4 &&
         std::ranges::all_of(text, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::optional<Filters> ReadFilters(const std::function<std::string(std::string_view)>& value, std::string& error) {
  Filters filters;
  filters.from = value("from");
  filters.to = value("to");
  for (const auto& [name, day] : {std::pair{"from", &filters.from}, std::pair{"to", &filters.to}}) {
    if (!day->empty() && !IsDay(*day)) {
      error = std::string(name) + " must be a day, YYYY-MM-DD";
      return std::nullopt;
    }
  }
  // Equal bounds pass and ask for a single day.
  if (!filters.from.empty() && !filters.to.empty() && filters.to < filters.from) {
    error = "to comes before from";
    return std::nullopt;
  }
  for (const auto& [name, field] : {std::pair{"app_version", &filters.appVersion},
                                    std::pair{"platform", &filters.platform},
                                    std::pair{"test_version", &filters.testVersion}}) {
    std::string text = value(name);
    if (text.empty()) continue;
    if (text.size() > kLongestText) {
      error = std::string(name) + " is longer than " + std::to_string(kLongestText) + " characters";
      return std::nullopt;
    }
    *field = std::move(text);
  }
  if (filters.platform && !IsNumber(*filters.platform)) {
    error = "platform must be the device_platform number";
    return std::nullopt;
  }
  // An explicit "UTC" yields 0, the same as no `tz`, and FilterQuery then leaves the parameter
  // out.
  if (const std::string zone = value("tz"); !zone.empty()) {
    const std::optional<int> minutes = ZoneMinutes(zone);
    if (!minutes) {
      error = "tz must be UTC or UTC+HH:MM / UTC-HH:MM, a whole hour from -12:00 to +14:00 or one of -09:30, -03:30, "
              "+03:30, +04:30, +05:30, +06:30, +09:30, +10:30";
      return std::nullopt;
    }
    filters.zoneMinutes = *minutes;
  }
  return filters;
}

std::string FilterQuery(const Filters& filters) {
  std::string query;
  const auto add = [&](const char* name, const std::string& text) {
    if (text.empty()) return;
    query += (query.empty() ? "" : "&") + std::string(name) + "=" + EncodeQueryValue(text);
  };
  add("from", filters.from);
  add("to", filters.to);
  add("app_version", filters.appVersion.value_or(""));
  add("platform", filters.platform.value_or(""));
  add("test_version", filters.testVersion.value_or(""));
  if (filters.zoneMinutes != 0) add("tz", ZoneText(filters.zoneMinutes));
  return query;
}

// Hours and minutes come from the magnitude, since dividing -210 directly would give the minutes a
// minus sign of their own; 210 gives 3 and 30, hence "UTC-03:30".
std::string ZoneText(int minutes) {
  if (minutes == 0) return "UTC";
  const int magnitude = std::abs(minutes);
  char text[16];
  std::snprintf(text, sizeof text, "UTC%c%02d:%02d", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}

// Works byte by byte, so a UTF-8 character becomes several escapes. '+' becomes "%2B", which keeps
// a zone's sign from being read as a space. The bytes are unsigned so that `c >> 4` stays within 0
// to 15 as an index.
std::string EncodeQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

// Only the first dash counts: "10-B-2" gives "10", and a name that starts with a dash gives "".
std::string TestVersionOf(std::string_view group) {
  const std::size_t dash = group.find('-');
  return dash == std::string_view::npos ? std::string() : std::string(group.substr(0, dash));
}

}  // namespace dashboard
