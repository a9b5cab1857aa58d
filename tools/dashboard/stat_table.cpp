#include "tools/dashboard/stat_table.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <nlohmann/json.hpp>

namespace dashboard {

std::string ToJson(const StatTable& table) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const std::vector<Cell>& row : table.rows) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // Stops at the shorter of the two, so a short row simply lacks its last members.
    for (std::size_t i = 0; i < table.columns.size() && i < row.size(); ++i) {
      std::visit([&](const auto& value) { object[table.columns[i]] = value; }, row[i]);
    }
    rows.push_back(std::move(object));
  }
  // Group names come from uploaded documents; replacing bad UTF-8 keeps one odd client from
  // breaking the whole view.
  return nlohmann::ordered_json{{"name", table.name}, {"title", table.title}, {"rows", std::move(rows)}}.dump(
      -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

// A spreadsheet reads a cell that starts with one of these as a formula, and group names and
// versions come from uploaded documents: a leading apostrophe makes it text again, and the
// quotes keep a tab or carriage return from being taken for a separator.
bool OpensFormula(const std::string& text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::string CsvField(const std::string& text) {
  const bool formula = OpensFormula(text);
  if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = formula ? "\"'" : "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::string ToCsv(const StatTable& table) {
  std::string csv;
  for (std::size_t i = 0; i < table.columns.size(); ++i) csv += (i ? "," : "") + CsvField(table.columns[i]);
  csv += "\r\n";
  for (const std::vector<Cell>& row : table.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string* text = std::get_if<std::string>(&row[i]);
      csv += (i ? "," : "") + (text ? CsvField(*text) : ExactText(row[i]));
    }
    csv += "\r\n";
  }
  return csv;
}

std::string ExactText(const Cell& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) return *text;
  if (const auto* whole = std::get_if<std::int64_t>(&cell)) return std::to_string(*whole);
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(cell));
  return std::string(buffer, written.ptr);
}

std::string CellText(const Cell& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) return *text;
  if (const auto* whole = std::get_if<std::int64_t>(&cell)) return std::to_string(*whole);
  const double value = std::get<double>(cell);
  char buffer[64];
  // Ad revenue comes in fractions of a cent: below one, three significant digits say more
  // than three decimals would.
  if (value != 0 && std::fabs(value) < 1) {
    // 0.0012345 gives 0.00123; very small values come out in exponent form.
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
    return buffer;
  }
  // 12.500 is trimmed to 12.5 and 100.000 to 100: the point stops the loop before it reaches the
  // zeros of the whole part.
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  // Negative zero, or a negative zero left after rounding, loses its sign.
  return text == "-0" ? "0" : text;
}

double CellValue(const Cell& cell) {
  if (const auto* whole = std::get_if<std::int64_t>(&cell)) return static_cast<double>(*whole);
  // Infinity and NaN would spoil a chart's scale, so they draw as 0.
  if (const auto* fraction = std::get_if<double>(&cell)) return std::isfinite(*fraction) ? *fraction : 0.0;
  return 0.0;
}

}  // namespace dashboard
