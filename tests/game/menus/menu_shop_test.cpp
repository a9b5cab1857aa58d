// The character shop in the shipped game scene, pressed as a finger presses it: who is owned on
// a fresh install, taking an owned character, unlocking one with a rewarded ad that the
// services' ads manager plays on the local ad network, watched or left early, and an ad that
// answers after the shop is gone.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/button_shop.h"
#include "game/menus/menu_shop.h"
#include "game/player/character_variants.h"
#include "platform/sdk/ui_ad_presenter.h"
#include "platform/ui/scroll_rect.h"
#include "tests/game/core/game_scene_fixture.h"
#include "services/monetisation/ads_manager.h"

namespace Orvane::testing {
namespace {

class ShopTest : public GameSceneTest {
 protected:
  void SetUp() override {
    StartGame();
    // The ads manager loads its first rewarded video once the network is up.
    Velmora::AdsManager& manager = Live(root().adsManager().Get());
    for (int frame = 0; frame < 60 * 10 && !manager.IsRewardedAdReady(); ++frame) world.RunFrames(1);
    ASSERT_TRUE(manager.IsRewardedAdReady()) << "no rewarded video was loaded";
  }

  MenuHome& home() { return Live(game().menuHome.Get()); }
  MenuShop& shop() { return Live(home().MenuShop.Get()); }
  void OpenShop() { world.Click(Live(home().bShop.Get()).Object()); }

  ButtonShop& Entry(CharacterType type) {
    for (const auto& entry : shop().CurrentButtons()) {
      ButtonShop* button = Live(entry.Get()).GetComponent<ButtonShop>();
      if (button && button->type() == type) return *button;
    }
    std::abort();
  }
  // Scrolls the list by a drag until the entry is in view, then taps it.
  void Tap(CharacterType type) {
    ButtonShop& entry = Entry(type);
    const engine::UiSystem& ui = world.GetEngine().Ui();
    engine::SceneObject& list = Live(Live(shop().Object().FindChild("List")).GetComponent<engine::ScrollRect>()).Object();
    for (int tries = 0; tries < 6 && ui.ScreenRect(entry.Object()).Center().y < ui.ScreenRect(list).min.y + 60.0f; ++tries) {
      const glm::vec2 middle = ui.ScreenRect(list).Center();
      world.Drag(middle, middle + glm::vec2(0.0f, 600.0f));
    }
    world.Click(Live(entry.buyButton()).Object());
  }
  std::vector<CharacterType> Saved() { return data().GetCharacterType(); }
  // Waits for the ad screen, watches it to its end or only briefly, and closes it with its
  // close button, as a player does.
  void WatchAd(bool toTheEnd) {
    engine::UiAdPresenter& screens = world.GetEngine().AdScreens();
    for (int frame = 0; frame < 60 * 5 && !screens.CloseButton(); ++frame) world.RunFrames(1);
    ASSERT_TRUE(screens.CloseButton()) << "no ad came on screen";
    world.RunSeconds(toTheEnd ? 15.5 : 2.0);
    world.Click(Live(screens.CloseButton()).Object());
    for (int frame = 0; frame < 10 && screens.IsShowing(); ++frame) world.RunFrames(1);
    ASSERT_FALSE(screens.IsShowing()) << "the ad screen did not close";
    world.RunFrames(2);
  }
};

TEST_F(ShopTest, AFreshInstallOwnsEveryEntryButTheRewardedOnes) {
  OpenShop();
  ASSERT_TRUE(shop().Object().ActiveSelf());
  ASSERT_EQ(shop().CurrentButtons().size(), shop().Items().size());
  ASSERT_EQ(shop().Items().size(), static_cast<size_t>(CharacterType::Count)) << "every character is offered";
  int rewarded = 0;
  for (const MenuShop::ShopItem& item : shop().Items()) {
    const ButtonShop& entry = Entry(item.Character);
    EXPECT_EQ(entry.ShowsReward(), item.isReward) << item.Title;
    rewarded += item.isReward ? 1 : 0;
  }
  EXPECT_GT(rewarded, 0);
  EXPECT_LT(rewarded, static_cast<int>(shop().Items().size()));
}

TEST_F(ShopTest, AnOwnedCharacterIsTakenWithOneTapAndTheShopCloses) {
  OpenShop();
  Tap(CharacterType::RirizeBlack);
  world.RunFrames(1);
  EXPECT_FALSE(shop().Object().ActiveSelf());
  EXPECT_TRUE(shop().CurrentButtons().empty());
  EXPECT_EQ(game().currentCharacterType(), CharacterType::RirizeBlack);
  EXPECT_EQ(character().Object().Name(), "RirizeBlack") << "swapped at once";
  EXPECT_EQ(Saved(), std::vector<CharacterType>{CharacterType::RirizeBlack});

  // The one in play again: taken again, listed twice, the figure rebuilt.
  const engine::Ref<Character> before = player().character;
  OpenShop();
  Tap(CharacterType::RirizeBlack);
  world.RunFrames(1);
  EXPECT_EQ(Saved(), (std::vector<CharacterType>{CharacterType::RirizeBlack, CharacterType::RirizeBlack}));
  EXPECT_FALSE(before) << "a new copy replaced it";
}

TEST_F(ShopTest, AnAdLeftEarlyKeepsTheShopOpenAndTheCharacterLocked) {
  OpenShop();
  Tap(CharacterType::Panther);
  WatchAd(false);
  EXPECT_TRUE(shop().Object().ActiveSelf());
  EXPECT_TRUE(Entry(CharacterType::Panther).ShowsReward());
  EXPECT_EQ(game().currentCharacterType(), CharacterType::Ririze);
  EXPECT_TRUE(Saved().empty());
}

TEST_F(ShopTest, AWatchedAdUnlocksForGoodAndTakesTheCharacter) {
  OpenShop();
  Tap(CharacterType::Zeve);
  WatchAd(true);
  world.RunFrames(1);
  EXPECT_FALSE(shop().Object().ActiveSelf());
  EXPECT_EQ(game().currentCharacterType(), CharacterType::Zeve);
  EXPECT_TRUE(dynamic_cast<ZeveCharacter*>(&character()));
  EXPECT_EQ(Saved(), std::vector<CharacterType>{CharacterType::Zeve});

  // Back and open again: the entry is owned now, rebuilt from scratch.
  OpenShop();
  EXPECT_FALSE(Entry(CharacterType::Zeve).ShowsReward());
  world.Click(Live(Live(shop().Object().FindChild("Back Button")).GetComponent<engine::Button>()).Object());
  world.RunFrames(1);
  EXPECT_FALSE(shop().Object().ActiveSelf());
  OpenShop();
  EXPECT_EQ(shop().CurrentButtons().size(), shop().Items().size()) << "built once per display";
  EXPECT_FALSE(Entry(CharacterType::Zeve).ShowsReward());
}

TEST_F(ShopTest, TheShopButtonDoesNothingWhileTheShopIsOpen) {
  OpenShop();
  const std::vector<engine::Ref<engine::SceneObject>> first = shop().CurrentButtons();
  Live(home().bShop.Get()).Clicked.Invoke();  // under the open shop no finger can reach it
  world.RunFrames(1);
  EXPECT_EQ(shop().CurrentButtons(), first);
}

TEST_F(ShopTest, AnAdThatAnswersAfterTheShopClosedStillUnlocksWithoutTheButton) {
  OpenShop();
  Tap(CharacterType::Vision);
  shop().Hide();  // the entry buttons are destroyed while the ad plays
  world.RunFrames(1);
  WatchAd(true);
  world.RunFrames(1);
  EXPECT_EQ(game().currentCharacterType(), CharacterType::Vision);
  EXPECT_EQ(Saved(), std::vector<CharacterType>{CharacterType::Vision});
}

}  // namespace
}  // namespace Orvane::testing
