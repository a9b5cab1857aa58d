#pragma once
// The screen of a won level: the coin reward, 100 coins per end wall broken, or twice that
// after a rewarded ad, and the way on to the upgrade screen. The reward of one win is paid
// exactly once: by its button, by the rewarded ad, or else by whatever hides the menu.

#include <glm/vec4.hpp>

#include "game/menus/a_menu.h"
#include "game/menus/menu_upgrade.h"
#include "game/menus/win_celebration.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace Orvane {

class MenuWin : public AMenu {
 public:
  static constexpr int kCoinsPerWall = 100;
  // The last wall breaks in the very frame the level is won: the screen comes in after a moment,
  // so the player sees the wall go. Its buttons answer at once all the same. Seconds.
  static constexpr float kRevealDelay = 0.45f;
  static constexpr float kRevealSeconds = 0.3f;

  engine::Ref<engine::Button> bNext;
  engine::Ref<::Orvane::MenuUpgrade> MenuUpgrade;
  // The reward panel with both reward buttons and their texts.
  engine::Ref<engine::SceneObject> coins;
  engine::Ref<engine::Button> bCoins;
  engine::Ref<engine::Text> tMult;
  // Written before the state becomes Win: the end walls the wave broke, 0 without a wave.
  int mult = 0;
  // The colour of the last wall broken.
  glm::vec4 colorMult{1.0f};
  engine::Ref<engine::Button> bCoinsReward;
  engine::Ref<engine::Text> tMultx2;
  // The line for a win without a reward; it shares the panel's place, so it shows only then.
  engine::Ref<engine::SceneObject> noBonus;
  // Fades the whole screen in; none shows it at once.
  engine::Ref<engine::CanvasGroup> reveal;
  // Plays as the screen comes in; none plays nothing.
  engine::Ref<WinCelebration> celebration;

  // Arms the reward of this win.
  void Display() override;
  // Pays the plain reward if none was taken.
  void Hide() override;

  bool tookReward() const { return _tookReward; }

  // The doubled multiplier's colour: the hue turned a tenth of the wheel and a little more for
  // brighter colours; the value is kept as it is, above 1 included.
  static glm::vec4 complementaryColor(const glm::vec4& col);

  void Describe(auto& fields) {
    fields.Field("bNext", bNext);
    fields.Field("MenuUpgrade", MenuUpgrade);
    fields.Field("coins", coins);
    fields.Field("bCoins", bCoins);
    fields.Field("tMult", tMult);
    fields.Field("mult", mult);
    fields.Field("colorMult", colorMult);
    fields.Field("bCoinsReward", bCoinsReward);
    fields.Field("tMultx2", tMultx2);
    fields.Field("noBonus", noBonus);
    fields.Field("reveal", reveal);
    fields.Field("celebration", celebration);
  }

 protected:
  void Awake() override;

 private:
  void Next();
  void TakeReward(int coinsPerWall);
  void TakeDoubledReward();

  // True until the first Display, so hiding every menu before the first win pays nothing.
  bool _tookReward = true;
};

}  // namespace Orvane
