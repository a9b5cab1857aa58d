#pragma once
// Impressions that pay less than a ten-thousandth of a dollar are not reported one by one: their
// revenue is summed per (format, network, country) until the sum reaches the threshold, and
// reported then as one impression. The table of pending sums is stored after every change, so
// a sum is never lost to a restart.

#include <map>
#include <optional>
#include <string>

namespace Orvane::Velmora {

inline constexpr double kSmallRevenueThreshold = 0.0001;  // US dollars

// The key of the pending sum an impression adds to: the three texts joined as they are.
std::string SmallRevenueKey(const std::string& format, const std::string& networkName, const std::string& countryCode);

// Adds `revenue` to the pending sum of `key`. Returns the value to report now (the pending sum
// included, the key removed) or nothing when it was kept in `pending` for later.
std::optional<double> AddSmallRevenue(std::map<std::string, double>& pending, const std::string& key, double revenue);

}  // namespace Orvane::Velmora
