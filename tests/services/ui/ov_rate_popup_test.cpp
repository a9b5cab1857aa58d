// The shipped rating prompt in the shipped services root, pressed as a finger presses it: the
// redirect threshold, the two stored flags, closing, the feedback window and the store page.

#include "services/ui/ov_rate_popup.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/device_info.h"
#include "platform/device/url_opener.h"
#include "platform/input/back_button.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene.h"
#include "services/core/a_data_manager.h"
#include "services/core/ov_manager.h"
#include "services/services_startup.h"
#include "tests/support/test_world.h"

namespace Orvane::Velmora {
namespace {

// GoogleTest reports the exception as a failure of the running test, so a broken link in the
// services root doesn't end in a null dereference.
template <class T>
T& Must(T* pointer) {
  if (!pointer) throw std::runtime_error("expected object is missing");
  return *pointer;
}

// Boots the shipped services for each test and records what the prompt reports through onComplete,
// in order: true for a high rating or submitted feedback, false for closing.
class RatePopupTest : public ::testing::Test {
 protected:
  RatePopupTest() {
    StartServices(world.GetScene());
    // The prompt's own start hides it, and that takes a frame. Without this one the tests would
    // begin with a prompt that hasn't started yet.
    world.RunFrames(1);
    popup().onComplete.Add([this](bool ok) { completions.push_back(ok); });
  }

  // Looked up afresh on each call through the manager's instance, so a missing manager or prompt
  // throws at the call that needed it.
  OVRatePopup& popup() { return Must(Must(OVManager::instance()).ratePopup().Get()); }
  void Press(const engine::Button* button) { world.Click(Must(button).Object()); }
  // The index counts from zero: 0 is the first star and 4 the fifth. The press goes through a
  // click on the button's object, not a direct call to the prompt.
  void PressStar(int index) { Press(popup().Stars()[static_cast<size_t>(index)].button.Get()); }
  bool Shown() { return popup().Object().ActiveInHierarchy(); }
  // Matches the start of the line and ignores other log levels. Returning the number lets a test
  // demand exactly one warning, not merely at least one.
  int Warnings(const std::string& starting) {
    int count = 0;
    for (const engine::LogLine& line : world.Logs().Lines()) {
      if (line.level == engine::LogLevel::Warning && line.text.starts_with(starting)) ++count;
    }
    return count;
  }

  engine::testing::TestWorld world;
  std::vector<bool> completions;
};

TEST_F(RatePopupTest, StartsHiddenWithNothingStored) {
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(OVRatePopup::GetRatePopupShown());
  EXPECT_FALSE(OVRatePopup::GetRatePopupDone());
}

TEST_F(RatePopupTest, ShowPreselectsItsValueOrTheInitialOne) {
  popup().Show(-1);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(popup().StarsWindowShown());
  EXPECT_EQ(popup().LitStars(), 5) << "initialValue 4 lights every star";
  EXPECT_TRUE(OVRatePopup::GetRatePopupShown());
  // Values are star indices, so 2 lights three stars. Showing a prompt that is already open
  // replaces the selection left by the call before.
  popup().Show(2);
  EXPECT_EQ(popup().LitStars(), 3);
}

struct Rating {
  int star;  // index pressed
  bool completes;
};

// Each case gets a fresh world, so a done mark stored by one rating can't keep the prompt from
// opening in the next.
class RatingTest : public RatePopupTest, public ::testing::WithParamInterface<Rating> {};

TEST_P(RatingTest, BelowFourStarsAsksForFeedbackFromFourOnCompletes) {
  popup().Show(-1);
  PressStar(GetParam().star);
  EXPECT_EQ(popup().LitStars(), GetParam().star + 1);
  EXPECT_EQ(OVRatePopup::GetRatePopupDone(), GetParam().completes);
  if (GetParam().completes) {
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_FALSE(Shown());
  } else {
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(popup().FeedbackWindowShown());
    EXPECT_FALSE(popup().StarsWindowShown());
  }
}

// Indices 2 and 3, three and four stars, sit on either side of the threshold; 0 and 4 are the ends
// of the row.
INSTANTIATE_TEST_SUITE_P(Stars, RatingTest,
                         ::testing::Values(Rating{0, false}, Rating{2, false}, Rating{3, true}, Rating{4, true}));

TEST_F(RatePopupTest, SubmittingFeedbackCompletesAsAHighRatingDoes) {
  popup().Show(-1);
  // Index 1 is two stars, below the threshold, so nothing is completed until the feedback is
  // submitted.
  PressStar(1);
  ASSERT_TRUE(popup().FeedbackWindowShown());
  Press(popup().SubmitButton());
  EXPECT_EQ(completions, std::vector<bool>{true});
  EXPECT_TRUE(OVRatePopup::GetRatePopupDone());
  EXPECT_FALSE(Shown());
}

// Completing pays (the game gives coins) and marks the prompt done. Were they two commits, a
// crash between them would keep the pay without the mark, and the prompt would pay again.
TEST_F(RatePopupTest, WhatCompletingPaysAndTheDoneMarkReachTheFileInOneCommit) {
  const std::string path = Must(ADataManager::Store()).Path();
  // Opens a second, read-only store on the same path, so the answer comes from the file and not
  // from values the running store still holds in memory. GetKey turns the name into the key under
  // which the data manager stores it.
  const auto onFile = [&path](std::string_view key) {
    return Must(engine::PrefsStore::Open(path, engine::PrefsAccess::ReadOnly).get()).HasKey(ADataManager::GetKey(key));
  };
  // Starts as true so that the test also fails if the handler is never called.
  bool paidOnFileBeforeTheMark = true;
  popup().onComplete.Add([&](bool) {
    // Plays the part of a game paying its reward inside the completion. The forced save here would
    // bring the coins to the file early if they had been handed over on their own, ahead of the
    // done mark.
    ADataManager::SetInt("COINS", 300);
    ADataManager::ForceSave();  // whatever has been handed to the writer so far
    paidOnFileBeforeTheMark = onFile("COINS");
  });
  popup().Show(-1);
  PressStar(4);
  // Once the completion has returned, this save must bring both values to the file. That tells a
  // payment held back for the shared commit from one that was lost.
  ADataManager::ForceSave();
  EXPECT_FALSE(paidOnFileBeforeTheMark);
  EXPECT_TRUE(onFile("COINS"));
  EXPECT_TRUE(onFile(OVRatePopup::RATE_POPUP_DONE));
}

TEST_F(RatePopupTest, ClosingReportsFalseAndTheNextShowOpensAgainUnlessShownOnce) {
  popup().Show(-1);
  Press(popup().CloseButton());
  EXPECT_EQ(completions, std::vector<bool>{false});
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(OVRatePopup::GetRatePopupDone());
  popup().Show(-1);
  EXPECT_TRUE(Shown()) << "not done: it comes back";
  Press(popup().CloseButton());

  // The earlier calls to Show have already stored the shown flag, so switching this on is enough
  // to block the next one, though the prompt isn't done.
  popup().showOnce = true;
  popup().Show(-1);
  EXPECT_FALSE(Shown()) << "shown once already";
}

// From either page: the back button is the prompt's close, so it is completed without a rating.
TEST_F(RatePopupTest, TheBackButtonClosesItAsItsCloseButtonDoes) {
  // Both pages run in one world. The second pass can open the prompt again because closing with
  // back leaves it not done.
  for (const bool feedbackPage : {false, true}) {
    SCOPED_TRACE(feedbackPage ? "feedback page" : "stars page");
    // Drops the report of the pass before, so the comparison below sees just this one.
    completions.clear();
    popup().Show(-1);
    if (feedbackPage) {
      PressStar(1);
      ASSERT_TRUE(popup().FeedbackWindowShown());
    }
    world.GetEngine().Input().Back().Press();
    world.RunFrames(1);
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(OVRatePopup::GetRatePopupDone());
  }
}

// The game's first home screen opens the prompt in the frame the services were made in, before
// the prompt's own start has hidden it, and that screen listens for the back button first.
TEST(RatePopupOnTheFirstFrame, TheBackButtonClosesThePromptNotTheScreenThatOpenedIt) {
  // Builds its own world instead of using the fixture, whose constructor runs a frame and would
  // let the prompt start before the test could show it.
  engine::testing::TestWorld world;
  StartServices(world.GetScene());
  bool screenAnswered = false;
  engine::BackButton::Listener screen;
  // Listening before the prompt is shown puts the screen first in line, so the test fails if the
  // press goes to the earliest listener.
  screen.Listen(world.GetEngine().Input().Back(), [&] { screenAnswered = true; });
  OVRatePopup& popup = Must(Must(OVManager::instance()).ratePopup().Get());
  popup.Show(-1);
  world.RunFrames(1);
  // The prompt's start ran during that frame and must not have hidden a prompt that had already
  // been asked for.
  ASSERT_TRUE(popup.StarsWindowShown());

  world.GetEngine().Input().Back().Press();
  world.RunFrames(1);
  EXPECT_FALSE(popup.Object().ActiveInHierarchy());
  EXPECT_FALSE(screenAnswered) << "the press went under the prompt";
}

TEST_F(RatePopupTest, OnceDoneItNeverShowsAgain) {
  popup().Show(-1);
  PressStar(4);
  ASSERT_TRUE(OVRatePopup::GetRatePopupDone());
  popup().Show(-1);
  // An explicit value doesn't get round the done mark either. The single completion is the one
  // from the fifth star.
  popup().Show(0);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(completions.size(), 1u);
}

TEST_F(RatePopupTest, AHighRatingOpensTheStorePageOfThisApplication) {
  std::vector<std::vector<std::string>> launched;
  engine::UrlOpener urls({.storePageBase = "https://store.example/apps/details"},
                         [&](const std::vector<std::string>& argv) {
                           launched.push_back(argv);
                           return true;
                         });
  engine::BuildFacts build;
  build.appIdentifier = "com.orvane.runner";
  engine::DeviceInfo device(world.DataDir().Path(), build);
  // These replace the engine's opener and device for the scene, so the prompt sees a store address
  // and an application identifier chosen by the test.
  world.GetScene().Services().Provide(urls);
  world.GetScene().Services().Provide(device);

  popup().Show(-1);
  PressStar(3);
  ASSERT_EQ(urls.Opened().size(), 1u);
  EXPECT_EQ(urls.Opened().front().url, "https://store.example/apps/details?id=com.orvane.runner");
  EXPECT_EQ(launched.size(), 1u);
  // The world outlives this body, while the local opener and device don't. Giving the engine's own
  // services back keeps the scene from holding dangling references during teardown.
  world.GetScene().Services().Provide(world.GetEngine().Urls());
  world.GetScene().Services().Provide(world.GetEngine().Device());
}

TEST_F(RatePopupTest, WithoutAnApplicationIdentifierNoPageOpensAndOneWarningSaysWhy) {
  engine::BuildFacts build;  // no identifier
  engine::DeviceInfo device(world.DataDir().Path(), build);
  // The store address is present here, so the missing identifier is the one thing that can stop
  // the page from opening.
  engine::UrlOpener urls({.storePageBase = "https://store.example/apps/details"}, [](const auto&) { return true; });
  world.GetScene().Services().Provide(urls);
  world.GetScene().Services().Provide(device);
  popup().Show(-1);
  PressStar(4);
  EXPECT_TRUE(urls.Opened().empty());
  EXPECT_EQ(Warnings("[Velmora] OVRatePopup : this build has no application identifier"), 1);
  world.GetScene().Services().Provide(world.GetEngine().Urls());
  world.GetScene().Services().Provide(world.GetEngine().Device());
}

TEST_F(RatePopupTest, TheDesktopBuildHasNoStoreAddressAndStartsNoBrowser) {
  engine::BuildFacts build;
  build.appIdentifier = "com.orvane.runner";
  engine::DeviceInfo device(world.DataDir().Path(), build);
  // Replaces the device alone. The identifier is then known while the engine's own opener stays in
  // place, so the warning must come from the missing store address.
  world.GetScene().Services().Provide(device);
  popup().Show(-1);
  PressStar(4);
  EXPECT_TRUE(world.GetEngine().Urls().Opened().empty());
  EXPECT_EQ(Warnings("OpenStorePage: no store page address"), 1);
  world.GetScene().Services().Provide(world.GetEngine().Device());
}

}  // namespace
}  // namespace Orvane::Velmora
