/*
 * Drives the data manager of a live services root and checks what it stores and what it reports.
 * Counters and level results go in through its methods. Milestones come out twice, as a name in
 * the attribution manager's sent list and as an analytics event with an "ov_" prefix. Sent flags,
 * switches and revenues sit in the preference store, which some tests write directly to set up a
 * state.
 */
#include "services/core/ov_data_manager.h"

#include <gtest/gtest.h>

#include "services/core/a_data_manager.h"
#include "tests/services/core/core_fixture.h"

namespace Orvane::Velmora {
namespace {

using engine::testing::TestWorld;

// world_ must stay the first member: root_ is brought up inside it, and data_ and mmp_ are then
// references taken from that root.
class OVDataManagerTest : public ::testing::Test {
 protected:
  OVDataManagerTest()
      : root_(testing::BringUpRoot(world_)), data_(*root_.dataManager().Get()), mmp_(*root_.mmpManager().Get()) {}

  const std::vector<std::string>& Sent() { return mmp_.sent; }
  int AnalyticsEvents(const std::string& name) {
    return world_.GetEngine().Sdks().appAnalytics.Journal().CountEvents(name);
  }

  TestWorld world_;
  OVManager& root_;
  OVDataManager& data_;
  MmpManager& mmp_;
};

TEST_F(OVDataManagerTest, AdMilestonesAreSentOncePerInstallation) {
  for (int i = 0; i < 15; ++i) data_.IncrementInterstitialsNb();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"10_interstitials_watched", "15_interstitials_watched"}));
  EXPECT_EQ(AnalyticsEvents("ov_10_interstitials_watched"), 1);
  EXPECT_EQ(AnalyticsEvents("ov_15_interstitials_watched"), 1);
  EXPECT_EQ(data_.GetInterstitialsNb(), 15);

  // A counter set back (a restored backup) reaches 10 again: the flag holds.
  ADataManager::SetInt(OVDataManager::INTERSTITIALS_NB, 9);
  // This step takes the counter from 9 to 10 a second time. Sent() stays at 2 because the stored
  // flag decides, not the counter.
  data_.IncrementInterstitialsNb();
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_TRUE(data_.IsMmpEventSent("10_interstitials_watched"));
  EXPECT_TRUE(world_.GetEngine().Prefs()->HasKey("MMP_EVENT_10_interstitials_watched1"));

  for (int i = 0; i < 7; ++i) data_.IncrementRewardedsNb();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"10_interstitials_watched", "15_interstitials_watched",
                                              "2_rewardeds_watched", "5_rewardeds_watched", "7_rewardeds_watched"}));
}

TEST_F(OVDataManagerTest, OnlyAWonMilestoneLevelSendsAndOnlyOnce) {
  // Level 3 is lost and level 4 is no milestone, so nothing is sent yet. The repeated win of level
  // 3 adds nothing either, but all five calls count as ov_level_finished.
  data_.IncrementLevelPlayed(3, false);
  data_.IncrementLevelPlayed(4, true);
  EXPECT_TRUE(Sent().empty());
  data_.IncrementLevelPlayed(3, true);
  data_.IncrementLevelPlayed(3, true);
  data_.IncrementLevelPlayed(500, true);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"3_level_reached", "500_level_reached"}));
  EXPECT_EQ(AnalyticsEvents("ov_3_level_reached"), 1);
  EXPECT_EQ(AnalyticsEvents("ov_level_finished"), 5);
}

TEST_F(OVDataManagerTest, EffectsReadOffAtVolumeZeroButMusicIgnoresItsVolume) {
  EXPECT_TRUE(data_.GetSoundEffect());
  EXPECT_TRUE(data_.GetVibration());
  EXPECT_EQ(data_.GetLanguage(), "EN");
  EXPECT_FALSE(data_.HasLanguage());

  data_.SetSoundEffect(true);
  data_.SetSoundEffectVolume(0.0f);
  EXPECT_FALSE(data_.GetSoundEffect());
  // The toggle inverts the value as read, not as stored. The switch is stored true but reads false
  // at volume 0, so toggling writes true.
  data_.ToggleSoundEffect();
  EXPECT_TRUE(ADataManager::GetBool(OVDataManager::SOUNDEFFECT));

  data_.SetSoundMusicVolume(0.0f);
  EXPECT_TRUE(data_.GetSoundMusic());
  data_.ToggleSoundMusic();
  EXPECT_FALSE(data_.GetSoundMusic());
}

TEST_F(OVDataManagerTest, RevenuesAreOneJsonObjectAndUnreadableTextReadsEmpty) {
  data_.SetMoltraneRevenue({{"NetA", 0.0002}, {"NetB", 0.5}});
  EXPECT_EQ(world_.GetEngine().Prefs()->GetString("MOLTRANE_REVENUE1"), R"({"NetA":0.0002,"NetB":0.5})");
  EXPECT_EQ(data_.GetMoltraneRevenue().at("NetB"), 0.5);
  // A JSON text cut off in the middle must give an empty map, not an error to the caller.
  world_.GetEngine().Prefs()->SetString("MOLTRANE_REVENUE1", "{\"NetA\":");
  EXPECT_TRUE(data_.GetMoltraneRevenue().empty());
}

TEST_F(OVDataManagerTest, FirstLaunchTimeIsKeptAndTheDifferenceCountsFromIt) {
  const int first = ADataManager::GetInt(OVDataManager::TIMESTAMP);
  ADataManager::SetInt(OVDataManager::TIMESTAMP, first - 90);
  // The stored time was moved back 90 seconds. The upper bound of 92 leaves room for the clock to
  // tick while the test runs.
  EXPECT_GE(data_.GetDiffTimestamp(), 90);
  EXPECT_LE(data_.GetDiffTimestamp(), 92);
}

}  // namespace
}  // namespace Orvane::Velmora
