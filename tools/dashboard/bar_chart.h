#pragma once
// Charts drawn by the server as inline SVG: nothing to fetch at run time, and a page that
// reads the same on a laptop and a phone because the drawing scales to its box.

#include <string>
#include <string_view>
#include <vector>

#include "tools/dashboard/stat_table.h"

namespace dashboard {

// One figure column of a table as grouped bars: one slot per axis value, one bar per A/B
// group in it, in the colours of GroupColour. Missing pairs draw as nothing, not as zero.
std::string BarChartSvg(const StatTable& table, std::size_t column);
// The A/B groups of a table, in the order their bars and colours use.
std::vector<std::string> Groups(const StatTable& table);
// A colour that stays the same for a group's index on every chart of the page.
std::string_view GroupColour(std::size_t index);
// Text made safe inside HTML or SVG markup; uploaded documents supply some of it.
std::string EscapeMarkup(std::string_view text);

}  // namespace dashboard
