// The A/B group: which draw lands in which group, and that the group, once drawn, stays.

#include "services/monetisation/ab_testing_manager.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/device/device_info.h"
#include "services/core/ov_data_manager.h"
#include "tests/services/monetisation/measurement_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

using ABTestingTest = MeasurementTest;

TEST_F(ABTestingTest, DrawsSplitTheUnitIntervalIntoEqualGroupsControlFirst) {
  StartServices();
  root().ovConfig()->ABVersion = 3;
  // The spaces around b are deliberate: the group must come out trimmed, as "3-b".
  root().ovConfig()->ABSamples = {"a", " b "};
  EXPECT_EQ(ab().GetABSamples(), (std::vector<std::string>{"3-control", "3-a", "3-b"}));
  struct Case {
    double draw;
    const char* group;
  };
  // With three groups the steps lie at 1/3 and 2/3: 0.3333 is still control, 0.34 is just past the
  // first step, 0.6667 just past the second. A draw close to 1 must stay in the last group.
  for (const Case c : {Case{0.0, "3-control"}, Case{0.3333, "3-control"}, Case{0.34, "3-a"}, Case{0.5, "3-a"},
                       Case{0.6667, "3-b"}, Case{0.9999999999, "3-b"}}) {
    EXPECT_EQ(ab().SampleForDraw(c.draw), c.group) << c.draw;
  }
  // Without samples there is no control group either, and the answer is empty.
  root().ovConfig()->ABSamples.clear();
  EXPECT_EQ(ab().SampleForDraw(0.5), "");
}

TEST_F(ABTestingTest, TheGroupIsDrawnOnceAndAnswersForItsSampleName) {
  StartServices();
  root().ovConfig()->ABVersion = 3;
  root().ovConfig()->ABSamples = {"a", "b"};
  // Removes any group stored so far, so that the next read has to draw one.
  ab().SetSample(std::nullopt);
  const std::string drawn = ab().GetPlayerSample();
  EXPECT_TRUE(drawn == "3-control" || drawn == "3-a" || drawn == "3-b") << drawn;
  EXPECT_EQ(Live(root().dataManager().Get()).GetPlayerSample(), drawn) << "stored for the next launches";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ab().GetPlayerSample(), drawn);

  // Only a debug build takes the configuration's forced sample (the sanitizer build is one).
  root().ovConfig()->ABForcedSample = "b";
  ab().SetSample(drawn);
  EXPECT_EQ(ab().GetPlayerSample(), engine::BuildFacts::Current().debugBuild ? "3-b" : drawn);
  // Cleared first, because in a debug build the forced sample would win over the "3-a" set next.
  root().ovConfig()->ABForcedSample.clear();

  ab().SetSample("3-a");
  EXPECT_TRUE(ab().IsPlayerSample("a"));
  EXPECT_FALSE(ab().IsPlayerSample("b"));
  EXPECT_TRUE(ab().IsPlayerSampleContains("a"));
  // The stored group remains "3-a", so the match has to take the version into account and not just
  // the sample name.
  root().ovConfig()->ABVersion = 4;
  EXPECT_FALSE(ab().IsPlayerSampleContains("a")) << "a group of another version";
}

TEST_F(ABTestingTest, WithoutSamplesTheStoredGroupIsEmpty) {
  StartServices();
  root().ovConfig()->ABSamples.clear();
  ab().SetSample(std::nullopt);
  EXPECT_EQ(ab().GetPlayerSample(), "");
  // The empty answer is stored as well, which keeps "no group" distinct from "not drawn yet".
  EXPECT_TRUE(Live(root().dataManager().Get()).HasPlayerSample());
}

}  // namespace
}  // namespace Orvane::Velmora::testing
