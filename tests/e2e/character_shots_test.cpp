// Every character as the player meets it, in a real window under a virtual X server: a contact
// sheet of the nine figures at the start of a level, turned to face the camera, and DiziZez in
// play with a missile flying ahead on its trail. The pictures are kept in the build folder for
// people to look at; each figure must differ from the others in the picture.

#include <glm/gtc/quaternion.hpp>
#include <stb_image_write.h>

#include "game/menus/button_shop.h"
#include "game/menus/menu_shop.h"
#include "game/player/dizi_zez_character.h"
#include "game/player/finger_missile.h"
#include "platform/sdk/ui_ad_presenter.h"
#include "platform/ui/scroll_rect.h"
#include "platform/window/synthetic_wheel.h"
#include "services/core/ov_manager.h"
#include "services/monetisation/ads_manager.h"
#include "tests/e2e/windowed_game.h"

namespace Orvane {
namespace {

using namespace windowed;
using States = Game::States;

// Where the figure stands in the home picture of the default window, rows from the top.
struct Crop {
  int x = 88, y = 350, width = 240, height = 330;
};

std::vector<unsigned char> Cut(const Shot& shot, const Crop& crop) {
  std::vector<unsigned char> out(static_cast<size_t>(crop.width) * crop.height * 4);
  for (int row = 0; row < crop.height; ++row) {
    for (int column = 0; column < crop.width; ++column) {
      const int x = std::min(crop.x + column, shot.width - 1);
      const int y = std::min(crop.y + row, shot.height - 1);
      for (int c = 0; c < 4; ++c) {
        out[static_cast<size_t>((row * crop.width + column) * 4 + c)] = shot.rgba[static_cast<size_t>((y * shot.width + x) * 4 + c)];
      }
    }
  }
  return out;
}

double Difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  int differing = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4) {
    const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
    if (d > 30) ++differing;
  }
  return static_cast<double>(differing) / static_cast<double>(a.size() / 4);
}

TEST(CharacterShots, TheNineCharactersOnOneSheetEachItsOwnFigure) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  ASSERT_EQ(play.game().state(), States::Home);
  Live(play.game().menuHome.Get()).Hide();

  const Crop crop;
  constexpr int kColumns = 3;
  const int types = static_cast<int>(CharacterType::Count);
  std::vector<std::vector<unsigned char>> figures;
  for (int t = 0; t < types; ++t) {
    Live(OVBehaviour::PLAYER.Get()).ChangeCharacter(static_cast<CharacterType>(t));
    play.RunFrames(2);
    play.character().Transform().SetLocalRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    play.RunFrames(kSettleFrames);
    const Shot shot = play.Screenshot("character_" + std::to_string(t) + ".png");
    ExpectAPicture(shot);
    figures.push_back(Cut(shot, crop));
  }
  for (int a = 0; a < types; ++a) {
    for (int b = a + 1; b < types; ++b) {
      EXPECT_GT(Difference(figures[a], figures[b]), 0.05) << "types " << a << " and " << b << " look alike";
    }
  }

  const int rows = (types + kColumns - 1) / kColumns;
  const int sheetWidth = crop.width * kColumns;
  std::vector<unsigned char> sheet(static_cast<size_t>(sheetWidth) * crop.height * rows * 4, 255);
  for (int t = 0; t < types; ++t) {
    const int left = (t % kColumns) * crop.width;
    const int top = (t / kColumns) * crop.height;
    for (int row = 0; row < crop.height; ++row) {
      std::copy_n(&figures[t][static_cast<size_t>(row * crop.width * 4)], crop.width * 4,
                  &sheet[static_cast<size_t>(((top + row) * sheetWidth + left) * 4)]);
    }
  }
  const std::string path = std::string(ORVANE_SCREENSHOT_DIR) + "/characters_sheet.png";
  EXPECT_NE(stbi_write_png(path.c_str(), sheetWidth, crop.height * rows, 4, sheet.data(), sheetWidth * 4), 0);
}

// White Ririze as the player follows it, from behind: its back is its suit, not a plate of its
// trim colour over the whole figure.
TEST(CharacterShots, WhiteRirizeFromBehindShowsItsSuit) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  Live(play.game().menuHome.Get()).Hide();
  Live(OVBehaviour::PLAYER.Get()).ChangeCharacter(CharacterType::RirizeWhite);
  play.RunFrames(kSettleFrames);
  const Shot shot = play.Screenshot("ririze_white_back.png");
  const Crop crop;
  const glm::vec3 trim(0.5f, 0.66f, 0.95f);
  int trimmed = 0;
  int figure = 0;
  for (int y = crop.y; y < crop.y + crop.height; ++y) {
    for (int x = crop.x; x < crop.x + crop.width; ++x) {
      const glm::vec3 seen = shot.At({static_cast<float>(x), static_cast<float>(y)});
      if (glm::distance(seen, shot.At({static_cast<float>(crop.x), static_cast<float>(crop.y)})) < 0.1f) continue;
      ++figure;
      // The lit trim, in shade or in light: blue well above red.
      if (seen.b > seen.r + 0.2f && seen.b > 0.4f) ++trimmed;
    }
  }
  ASSERT_GT(figure, 0) << "no figure in the picture";
  EXPECT_LT(static_cast<double>(trimmed) / figure, 0.15) << "the back is mostly trim";
}

TEST(CharacterShots, DiziZezFliesWithAMissileOnItsTrail) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  play.game().ChangeCharacterType(CharacterType::DiziZez);
  play.RunFrames(2);
  play.Tap(Live(play.game().menuHome.Get()).bPlay);
  ASSERT_EQ(play.game().state(), States::Playing);
  auto& dizi = Live(dynamic_cast<DiziZezCharacter*>(&play.character()));
  ASSERT_TRUE(play.RunUntil([&] { return !dizi.Missiles().empty() && dizi.Missiles().front()->StartPhysic; }, 3.0));
  play.RunFrames(14);  // a few units of flight, its trail behind it
  ASSERT_FALSE(dizi.Missiles().empty()) << "the first missile is already gone";
  const Shot shot = play.Screenshot("dizizez_missile.png");
  ExpectAPicture(shot);
}

// The looks of Ririze, the titles that are translated, head the list; over the plain entry a
// title that wraps shows above its line and runs into the description below it.
TEST(CharacterShots, TheShopsTranslatedTitlesKeepToOneLineInEveryLanguage) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  for (const std::string language :
       {"English", "German", "Spanish", "French", "Italian", "Japanese", "Portuguese", "Russian", "Chinese"}) {
    SCOPED_TRACE(language);
    WindowedGame play({}, language);
    ASSERT_TRUE(play.Open());
    play.RunFrames(kSettleFrames);
    play.Tap(Live(play.game().menuHome.Get()).bShop);
    play.RunFrames(kSettleFrames);
    const MenuShop& shop = Live(Live(play.game().menuHome.Get()).MenuShop.Get());
    ASSERT_GE(shop.CurrentButtons().size(), 4u);
    const Shot shot = play.Screenshot("shop_" + language + ".png");
    for (size_t entry = 0; entry < 4; ++entry) {
      const engine::SceneObject& button = Live(shop.CurrentButtons()[entry].Get());
      const engine::Text& title = Live(Live(button.FindChild("Title")).GetComponent<engine::Text>());
      EXPECT_EQ(play.InkAboveItsBox(shot, title, 16.0f), 0) << "\"" << title.text << "\" takes more than its line";
    }
  }
}

// The unlock marker of a locked entry, in the languages with the longest label: the label keeps
// to one line, clear of the marker's edges.
TEST(CharacterShots, TheUnlockLabelKeepsToItsMarkerInTheLongestLanguages) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  for (const std::string language : {"English", "French", "Italian", "Russian", "German"}) {
    SCOPED_TRACE(language);
    WindowedGame play({}, language);
    ASSERT_TRUE(play.Open());
    play.RunFrames(kSettleFrames);
    play.Tap(Live(play.game().menuHome.Get()).bShop);
    play.RunFrames(kSettleFrames);
    MenuShop& shop = Live(Live(play.game().menuHome.Get()).MenuShop.Get());
    Live(Live(shop.Object().FindChild("List")).GetComponent<engine::ScrollRect>()).SetNormalizedPosition({0.0f, 0.0f});
    play.RunFrames(2);
    const Shot shot = play.Screenshot("shop_unlock_" + language + ".png");
    const ButtonShop* locked = nullptr;
    for (const auto& entry : shop.CurrentButtons()) {
      const ButtonShop& button = Live(Live(entry.Get()).GetComponent<ButtonShop>());
      if (button.ShowsReward()) locked = &button;
    }
    ASSERT_TRUE(locked) << "no locked entry";
    const engine::SceneObject& marker = Live(locked->Object().FindChild("Reward"));
    const engine::Text& label = Live(Live(marker.FindChild("Reward Label")).GetComponent<engine::Text>());
    // One line sits in the marker's middle; two fill it to its edges, where the last one is cut.
    const engine::UiRect box = play.World().GetEngine().Ui().ScreenRect(marker);
    int spilled = 0;
    // Bands a little inside the marker's rim, so the entry's pale ground around it is left out.
    for (const auto& [from, to] : {std::pair{box.max.y - 14.0f, box.max.y - 3.0f}, std::pair{box.min.y + 3.0f, box.min.y + 14.0f}}) {
      const glm::vec2 topLeft = shot.FromReference({box.min.x + 6.0f, to});
      const glm::vec2 bottomRight = shot.FromReference({box.max.x - 6.0f, from});
      for (float y = topLeft.y; y <= bottomRight.y; y += 1.0f) {
        for (float x = topLeft.x; x <= bottomRight.x; x += 1.0f) {
          if (glm::distance(shot.At({x, y}), glm::vec3(label.color)) < 0.15f) ++spilled;
        }
      }
    }
    EXPECT_EQ(spilled, 0) << "\"" << label.text << "\" wraps to its marker's edges";
  }
}

// On a desktop (and in a desktop's browser) the mouse wheel scrolls the shop's list, as the
// window system reports the wheel over it.
TEST(CharacterShots, TheMouseWheelScrollsTheShop) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  play.Tap(Live(play.game().menuHome.Get()).bShop);
  play.RunFrames(kSettleFrames);
  MenuShop& shop = Live(Live(play.game().menuHome.Get()).MenuShop.Get());
  const engine::SceneObject& list = Live(shop.Object().FindChild("List"));
  const engine::ScrollRect& scroll = Live(list.GetComponent<engine::ScrollRect>());
  ASSERT_FLOAT_EQ(scroll.NormalizedPosition().y, 1.0f) << "the list opens at its top";
  const Shot shot = play.Screenshot("shop_wheel_before.png");
  const glm::vec2 over = shot.FromReference(play.World().GetEngine().Ui().ScreenRect(list).Center());

  engine::PostWheel(over, {0.0f, -3.0f});
  play.RunFrames(2);
  const float turned = scroll.NormalizedPosition().y;
  EXPECT_LT(turned, 1.0f) << "turned towards the player, the list shows what lies below";
  ExpectAPicture(play.Screenshot("shop_wheel_turned.png"));
  engine::PostWheel(over, {0.0f, 1.0f});
  play.RunFrames(2);
  EXPECT_GT(scroll.NormalizedPosition().y, turned);
  EXPECT_LT(scroll.NormalizedPosition().y, 1.0f) << "a notch back moves back a notch";
}

// The shop opened from home, DiziZez unlocked by a rewarded ad that the services' ads manager
// plays on the local network's ad screen, and DiziZez then in play: every step a tap or a drag.
TEST(CharacterShots, TheShopUnlocksDiziZezByAWatchedAdAndItPlays) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  Velmora::AdsManager& ads = Live(Live(Velmora::OVManager::instance()).adsManager().Get());
  ASSERT_TRUE(play.RunUntil([&] { return ads.IsRewardedAdReady(); }, 10.0)) << "no rewarded video was loaded";
  MenuHome& home = Live(play.game().menuHome.Get());
  play.Tap(home.bShop);
  play.RunFrames(kSettleFrames);
  MenuShop& shop = Live(home.MenuShop.Get());
  ASSERT_TRUE(shop.Object().ActiveSelf());
  ExpectAPicture(play.Screenshot("shop.png"));

  ButtonShop* dizi = nullptr;
  for (const auto& entry : shop.CurrentButtons()) {
    ButtonShop& button = Live(Live(entry.Get()).GetComponent<ButtonShop>());
    if (button.type() == CharacterType::DiziZez) dizi = &button;
  }
  ASSERT_TRUE(dizi);
  ASSERT_TRUE(dizi->ShowsReward());
  // Dragged up until the last entry is in view.
  const engine::UiSystem& ui = play.World().GetEngine().Ui();
  const engine::SceneObject& list = Live(shop.Object().FindChild("List"));
  for (int drag = 0; drag < 6 && ui.ScreenRect(dizi->Object()).Center().y < ui.ScreenRect(list).min.y + 100.0f; ++drag) {
    const glm::vec2 middle = ui.ScreenRect(list).Center();
    play.Finger(engine::PointerPhase::Down, middle);
    for (int step = 1; step <= 6; ++step) {
      play.Finger(engine::PointerPhase::Move, middle + glm::vec2(0.0f, 100.0f * step));
      play.RunFrames(1);
    }
    play.Finger(engine::PointerPhase::Up, middle + glm::vec2(0.0f, 600.0f));
    play.RunFrames(1);
  }
  play.RunFrames(2);
  ExpectAPicture(play.Screenshot("shop_scrolled.png"));
  play.Tap(engine::Ref<engine::Button>(dizi->buyButton()));

  engine::UiAdPresenter& screens = play.World().GetEngine().AdScreens();
  ASSERT_TRUE(play.RunUntil([&] { return screens.CloseButton() != nullptr; }, 5.0)) << "no ad came on screen";
  play.RunFrames(16 * 60);  // to the end of the countdown
  play.Tap(engine::Ref<engine::Button>(screens.CloseButton()));
  ASSERT_TRUE(play.RunUntil([&] { return !screens.IsShowing(); }, 1.0));
  play.RunFrames(kSettleFrames);
  EXPECT_FALSE(shop.Object().ActiveSelf());
  EXPECT_EQ(play.game().currentCharacterType(), CharacterType::DiziZez);

  play.Tap(home.bPlay);
  ASSERT_EQ(play.game().state(), States::Playing);
  EXPECT_TRUE(dynamic_cast<DiziZezCharacter*>(&play.character())) << "DiziZez is the one in play";
  play.RunFrames(kSettleFrames);
  ExpectAPicture(play.Screenshot("shop_dizizez_in_play.png"));
}

}  // namespace
}  // namespace Orvane
