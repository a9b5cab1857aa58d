#pragma once
// The dashboard the collector serves to the studio: one page of charts at "/", and every
// chart's table as JSON at "/api/NAME" and as CSV at "/api/NAME.csv" ("/api" lists them).
// Access checks belong to the server; this only answers what was asked.

#include <string>
#include <string_view>

#include "tools/dashboard/summaries.h"

namespace dashboard {

struct DashboardReply {
  int status = 200;
  std::string contentType;
  std::string body;
};

// `linkQuery` is appended to the page's own links ("" or "?token=…", already encoded), so a
// reader who opened the page with a token can follow them.
DashboardReply Answer(std::string_view path, const Summaries& summaries, std::string_view linkQuery = "");

}  // namespace dashboard
