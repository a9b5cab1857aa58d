#pragma once
// The header-bidding port: a bid fetched ahead of the mediation's own auction, for the first
// load of a format. Its result is handed to the mediation ad unit as a local extra parameter
// under kBidResponseExtra or kBidErrorExtra. Handlers run on the main thread, from the
// bidder's per-frame update.
//
// Backends: LocalBidder (built in: configured bids for the first loads).

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

inline constexpr const char* kBidResponseExtra = "header_bid_response";
inline constexpr const char* kBidErrorExtra = "header_bid_error";

enum class BidFormat { Video, Banner };

struct BidRequestDetails {
  BidFormat format = BidFormat::Video;
  int width = 320;  // points; 320 x 480 for video, 320 x 50 for a banner
  int height = 480;
  std::string slotKey;
  std::string renderingNetwork;  // the mediation that will render the winning bid
};

struct BidResponse {
  std::string slotKey;
  double priceUsd = 0;   // per impression
  std::string payload;   // opaque text the mediation reads back from the local extra parameter
};

struct BidError {
  int code = 0;
  std::string message;
};

struct BidRequestId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const BidRequestId&) const = default;
};

class HeaderBidding {
 public:
  using OnBid = std::function<void(const BidResponse&)>;
  using OnBidError = std::function<void(const BidError&)>;

  virtual ~HeaderBidding() = default;
  virtual void Initialize(std::string appId) = 0;
  virtual void SetUseGeolocation(bool enabled) = 0;
  // Makes a request; nothing is fetched until Load. Exactly one handler runs per Load.
  virtual BidRequestId CreateRequest(BidRequestDetails details, OnBid onBid, OnBidError onError) = 0;
  virtual void Load(BidRequestId request) = 0;
  // Frees the request's fetcher; its handlers never run afterwards.
  virtual void Release(BidRequestId request) = 0;
};

}  // namespace engine
