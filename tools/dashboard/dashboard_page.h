#pragma once
// The dashboard's HTML page: a heading and the filters' form, then per table a section of
// charts (one per charted figure, the groups' bars side by side) with its numbers folded
// underneath.

#include <string>
#include <string_view>
#include <vector>

#include "tools/dashboard/dashboard.h"
#include "tools/dashboard/stat_table.h"

namespace dashboard {

std::string RenderPage(const std::vector<StatTable>& tables, const PageAddress& address);

}  // namespace dashboard
