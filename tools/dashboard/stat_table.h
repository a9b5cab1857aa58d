#pragma once
// A table of figures the dashboard shows: the one shape every view is drawn from, so the
// chart, the JSON and the CSV of a view can never disagree.
//
// Every table is keyed the same way: column 0 is what the chart's x axis runs over (a day, a
// level, a bucket), column 1 is the A/B group, the rest are figures. Rows are sorted by key.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace dashboard {

using Cell = std::variant<std::string, std::int64_t, double>;

struct StatTable {
  std::string name;   // in the API's path: /api/NAME and /api/NAME.csv
  std::string title;  // a heading a level designer reads
  std::vector<std::string> columns;
  std::vector<std::string> charted;  // the figure columns that get a chart, in page order
  std::vector<std::vector<Cell>> rows;
  std::string alert{};  // when set, a warning the page shows above the table: the figures mislead
};

inline constexpr std::size_t kAxisColumn = 0;
inline constexpr std::size_t kGroupColumn = 1;

// Rows as objects named by column, for tools that read JSON.
std::string ToJson(const StatTable& table);
// A header line, then one line per row, numbers at full precision; text quoted only where it
// must be, and text a spreadsheet would take for a formula made plain text.
std::string ToCsv(const StatTable& table);
// A cell as a person reads it: integers plain, fractions to three decimals, or to three
// significant digits below one.
std::string CellText(const Cell& cell);
// A cell exactly: the shortest text that reads back as the same number.
std::string ExactText(const Cell& cell);
// The figure of a cell for drawing; 0 for text.
double CellValue(const Cell& cell);

}  // namespace dashboard
