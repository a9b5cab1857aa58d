/*
 * Pools impression revenues too small to report alone, handing a key's sum back once it reaches
 * the threshold.
 */
#include "services/monetisation/small_revenues.h"

namespace Orvane::Velmora {

std::string SmallRevenueKey(const std::string& format, const std::string& networkName, const std::string& countryCode) {
  return format + networkName + countryCode;
}

std::optional<double> AddSmallRevenue(std::map<std::string, double>& pending, const std::string& key, double revenue) {
  double value = revenue;
  if (const auto found = pending.find(key); found != pending.end()) value += found->second;
  // With 0.00006 pending, adding 0.00005 returns 0.00011 and leaves no entry for the key.
  if (value >= kSmallRevenueThreshold) {
    pending.erase(key);
    return value;
  }
  pending[key] = value;
  return std::nullopt;
}

}  // namespace Orvane::Velmora
