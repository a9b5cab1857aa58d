/*
 * Maps a request path to a reply: the page at the root, the list of views or one view under the
 * API prefix, and a 404 for the rest. The tables are built anew from the summaries for each
 * request that needs them, so nothing is cached between calls. The path must come without its
 * query string, since it is compared whole.
 */
#include "tools/dashboard/dashboard.h"

#include <nlohmann/json.hpp>

#include "tools/dashboard/dashboard_page.h"
#include "tools/dashboard/session_stats.h"

namespace dashboard {

DashboardReply Answer(std::string_view path, const Summaries& summaries, const PageAddress& address) {
  constexpr std::string_view kApi = "/api";
  constexpr std::string_view kCsv = ".csv";
  if (path == "/") return {200, "text/html; charset=utf-8", RenderPage(Tables(summaries), address)};
  if (path.substr(0, kApi.size()) != kApi) return {404, "text/plain", "not found\n"};
  const std::vector<StatTable> tables = Tables(summaries);
  if (path == kApi || path == "/api/") {
    nlohmann::ordered_json views = nlohmann::ordered_json::array();
    for (const StatTable& table : tables) {
      views.push_back({{"name", table.name}, {"title", table.title}, {"json", "/api/" + table.name},
                       {"csv", "/api/" + table.name + ".csv"}});
    }
    return {200, "application/json", views.dump()};
  }
  std::string_view name = path.substr(kApi.size());
  // The prefix test above also lets "/apix" through; the missing slash turns it away here.
  if (name.empty() || name.front() != '/') return {404, "text/plain", "not found\n"};
  name.remove_prefix(1);
  // For "/api/ab_results.csv" the name is "ab_results.csv", and cutting the suffix leaves
  // "ab_results" to look up. The strict comparison keeps a bare ".csv" from becoming an empty
  // name.
  const bool csv = name.size() > kCsv.size() && name.substr(name.size() - kCsv.size()) == kCsv;
  if (csv) name.remove_suffix(kCsv.size());
  for (const StatTable& table : tables) {
    if (table.name != name) continue;
    if (csv) return {200, "text/csv; charset=utf-8", ToCsv(table)};
    return {200, "application/json", ToJson(table)};
  }
  return {404, "text/plain", "no such view\n"};
}

}  // namespace dashboard
