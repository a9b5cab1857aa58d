#pragma once
// The built-in bidder: answers the first loads with the configured bids, in order, after a
// real-time latency, and every later load with a no-bid error, which is how a real bidder
// behaves once its pre-bids are spent. Loading before Initialize fails the same way.
//
// Supports: video and banner requests, release, geolocation flag (recorded only).

#include <map>
#include <string>
#include <vector>

#include "platform/sdk/deferred_calls.h"
#include "platform/sdk/header_bidding.h"

namespace engine {

struct LocalBidderSettings {
  std::vector<double> bidPricesUsd{0.002};  // one bid per load, for the first loads
  double latencySeconds = 0.3;               // real seconds until a load is answered
};

class LocalBidder final : public HeaderBidding {
 public:
  static constexpr int kNoBidCode = 204;
  static constexpr int kNotInitializedCode = -1;

  explicit LocalBidder(LocalBidderSettings settings = {}) : settings_(std::move(settings)) {}

  void Initialize(std::string appId) override { appId_ = std::move(appId); }
  void SetUseGeolocation(bool enabled) override { geolocation_ = enabled; }
  BidRequestId CreateRequest(BidRequestDetails details, OnBid onBid, OnBidError onError) override;
  void Load(BidRequestId request) override;
  void Release(BidRequestId request) override { requests_.erase(request.value); }

  void Update(double realSeconds) { calls_.Update(realSeconds); }

  const std::string& AppId() const { return appId_; }
  bool UsesGeolocation() const { return geolocation_; }
  // What every request asked for, in creation order; released ones included.
  const std::vector<BidRequestDetails>& Requests() const { return requestDetails_; }

 private:
  struct Request {
    BidRequestDetails details;
    OnBid onBid;
    OnBidError onError;
  };

  LocalBidderSettings settings_;
  std::string appId_;
  bool geolocation_ = false;
  size_t bidsGiven_ = 0;
  uint64_t lastId_ = 0;
  std::map<uint64_t, Request> requests_;
  std::vector<BidRequestDetails> requestDetails_;
  DeferredCalls calls_;
};

}  // namespace engine
