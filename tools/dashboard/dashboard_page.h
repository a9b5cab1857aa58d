#pragma once
// The dashboard's HTML page: a heading, then per table a section of charts (one per charted
// figure, the groups' bars side by side) with its numbers folded underneath.

#include <string>
#include <string_view>
#include <vector>

#include "tools/dashboard/stat_table.h"

namespace dashboard {

std::string RenderPage(const std::vector<StatTable>& tables, std::string_view linkQuery);

}  // namespace dashboard
