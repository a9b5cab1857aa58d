#include "platform/sdk/local_bidder.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "platform/scene/log.h"

namespace engine {

BidRequestId LocalBidder::CreateRequest(BidRequestDetails details, OnBid onBid, OnBidError onError) {
  const BidRequestId id{++lastId_};
  requestDetails_.push_back(details);
  requests_.emplace(id.value, Request{std::move(details), std::move(onBid), std::move(onError)});
  return id;
}

void LocalBidder::Load(BidRequestId request) {
  if (!requests_.contains(request.value)) {
    log::Warning("LocalBidder: Load of an unknown or released bid request");
    return;
  }
  // Decided now, answered later: the outcome belongs to the load, not to when it lands.
  std::optional<BidResponse> bid;
  BidError error{kNoBidCode, "No bid"};
  if (appId_.empty()) {
    error = {kNotInitializedCode, "Bidder not initialised"};
  } else if (bidsGiven_ < settings_.bidPricesUsd.size()) {
    const double price = settings_.bidPricesUsd[bidsGiven_++];
    char payload[64];
    std::snprintf(payload, sizeof payload, "{\"price\":%.6f}", price);
    bid = BidResponse{requests_.at(request.value).details.slotKey, price, payload};
  }
  calls_.Post(settings_.latencySeconds, [this, id = request.value, bid = std::move(bid), error] {
    const auto found = requests_.find(id);
    if (found == requests_.end()) return;  // released while in flight
    // Copied: a handler may release its own request or make the next one.
    if (bid) {
      const OnBid onBid = found->second.onBid;
      if (onBid) onBid(*bid);
    } else {
      const OnBidError onError = found->second.onError;
      if (onError) onError(error);
    }
  });
}

}  // namespace engine
