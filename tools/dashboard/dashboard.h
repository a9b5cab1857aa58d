#pragma once
// The dashboard the collector serves to the studio: one page of charts at "/", and every
// chart's table as JSON at "/api/NAME" and as CSV at "/api/NAME.csv" ("/api" lists them), each
// of the summaries the address's filters keep (filters.h). Access checks and reading the
// filters belong to the server; this only answers what was asked.

#include <string>
#include <string_view>

#include "tools/dashboard/filters.h"
#include "tools/dashboard/summaries.h"

namespace dashboard {

struct DashboardReply {
  int status = 200;
  std::string contentType;
  std::string body;
};

// Where the page was opened: what its own links and its filter form carry on, so that a reader
// who came with a token can follow them and a filtered view stays filtered.
struct PageAddress {
  std::string token;  // "" when the page needs none, or it came in a header
  Filters filters;
};

// `summaries` are those the address's filters keep.
DashboardReply Answer(std::string_view path, const Summaries& summaries, const PageAddress& address = {});

}  // namespace dashboard
