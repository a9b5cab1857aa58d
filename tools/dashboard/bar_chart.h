#pragma once
// Charts drawn by the server as inline SVG: nothing to fetch at run time, and a page that
// reads the same on a laptop and a phone because the drawing scales to its box.

#include <string>
#include <string_view>
#include <vector>

#include "tools/dashboard/stat_table.h"

namespace dashboard {

// One figure column of a table as grouped bars: one slot per axis value, one bar per A/B
// group in it, in its colour among `pageGroups`. Missing pairs draw as nothing, not as zero.
std::string BarChartSvg(const StatTable& table, std::size_t column, const std::vector<std::string>& pageGroups);
// The A/B groups of a table, in the order their bars use.
std::vector<std::string> Groups(const StatTable& table);
// The groups of every table, in the order their colours use: a group keeps its colour on every
// chart of the page, even one that lacks another group.
std::vector<std::string> Groups(const std::vector<StatTable>& tables);
std::string_view GroupColour(const std::vector<std::string>& pageGroups, const std::string& group);
// Text made safe inside HTML or SVG markup; uploaded documents supply some of it.
std::string EscapeMarkup(std::string_view text);

}  // namespace dashboard
