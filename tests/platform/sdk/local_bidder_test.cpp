/*
 * Checks that LocalBidder answers loads from a configured list of prices, in order, and only once
 * its latency has passed in Update. Requests are created with a bid and an error callback, then
 * loaded by id. Loads made before Initialize are answered with an error, and released requests
 * with nothing.
 */
#include "platform/sdk/local_bidder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

BidRequestDetails Request(BidFormat format, std::string slotKey) {
  BidRequestDetails details;
  details.format = format;
  details.width = 320;
  details.height = format == BidFormat::Banner ? 50 : 480;
  details.slotKey = std::move(slotKey);
  return details;
}

// The callbacks capture this object's address, so it must stay in place while a request can still
// answer. Bids and errors go to separate lists, so their order relative to each other is not
// recorded.
struct Answers {
  std::vector<double> bids;
  std::vector<int> errors;
  HeaderBidding::OnBid OnBid() {
    return [this](const BidResponse& response) { bids.push_back(response.priceUsd); };
  }
  HeaderBidding::OnBidError OnError() {
    return [this](const BidError& error) { errors.push_back(error.code); };
  }
};

TEST(LocalBidderTest, ConfiguredBidsAnswerTheFirstLoadsThenNoBid) {
  LocalBidder bidder({.bidPricesUsd = {0.003, 0.001}, .latencySeconds = 0.3});
  bidder.Initialize("app");
  Answers answers;
  const BidRequestId video = bidder.CreateRequest(Request(BidFormat::Video, "video-slot"), answers.OnBid(), answers.OnError());
  // One request is loaded three times against two prices: the first two loads take 0.003 and
  // 0.001, and the third finds the list empty.
  for (int load = 0; load < 3; ++load) bidder.Load(video);
  bidder.Update(0.2);
  EXPECT_TRUE(answers.bids.empty()) << "answered after the latency";
  bidder.Update(0.2);
  EXPECT_EQ(answers.bids, (std::vector<double>{0.003, 0.001}));
  EXPECT_EQ(answers.errors, (std::vector<int>{LocalBidder::kNoBidCode}));
}

TEST(LocalBidderTest, ReleasedRequestsAndUninitialisedBiddersNeverBid) {
  LocalBidder bidder({.bidPricesUsd = {0.003}, .latencySeconds = 0.1});
  Answers answers;
  const BidRequestId early = bidder.CreateRequest({}, answers.OnBid(), answers.OnError());
  bidder.Load(early);
  bidder.Update(0.2);
  EXPECT_EQ(answers.errors, (std::vector<int>{LocalBidder::kNotInitializedCode}));

  bidder.Initialize("app");
  const BidRequestId banner = bidder.CreateRequest(Request(BidFormat::Banner, "banner-slot"), answers.OnBid(),
                                                  answers.OnError());
  bidder.Load(banner);
  bidder.Release(banner);
  bidder.Update(0.2);
  EXPECT_TRUE(answers.bids.empty());
  // The count is still the one error from before Initialize: releasing drops the pending answer
  // silently.
  EXPECT_EQ(answers.errors.size(), 1u);
}

}  // namespace
}  // namespace engine
