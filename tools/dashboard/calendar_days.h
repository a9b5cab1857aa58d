#pragma once
// Days as the summaries name them ("2026-12-23", UTC) and as numbers to count between them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dashboard {

// Days since 1970-01-01; null when `day` does not start with a valid "YYYY-MM-DD".
std::optional<std::int64_t> DayNumber(std::string_view day);
std::string DayText(std::int64_t dayNumber);

}  // namespace dashboard
