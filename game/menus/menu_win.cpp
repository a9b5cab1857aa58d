/*
 * Shows the result of a won level and pays its coins, `mult` times a rate per wall. Display resets
 * the payment flag, and then the plain button, an earned rewarded ad or, failing both, Hide makes
 * the one payment through TakeReward. Next opens the upgrade screen and hides this one. The colour
 * helpers at the top derive the tint of the doubled label from that of the plain one.
 */
#include "game/menus/menu_win.h"

#include <cmath>
#include <string>

#include <glm/vec3.hpp>

#include "game/core/data_manager.h"
#include "game/menus/menu_ads.h"
#include "platform/motion/tween_system.h"
#include "platform/motion/tween_ui.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"

namespace Orvane {
namespace {

// Hue, saturation and value, each in 0..1 (the value may exceed 1 for bright HDR colours).
glm::vec3 RgbToHsv(const glm::vec3& rgb) {
  const float max = std::fmax(rgb.r, std::fmax(rgb.g, rgb.b));
  const float min = std::fmin(rgb.r, std::fmin(rgb.g, rgb.b));
  const float delta = max - min;
  float hue = 0.0f;
  if (delta > 0.0f) {
    if (max == rgb.r) {
      hue = (rgb.g - rgb.b) / delta;
      // With red largest and blue above green the hue is negative: (1, 0, 0.5) gives -0.5, which
      // wraps to 5.5 and ends as about 0.917.
      if (hue < 0.0f) hue += 6.0f;
    } else if (max == rgb.g) {
      hue = (rgb.b - rgb.r) / delta + 2.0f;
    } else {
      hue = (rgb.r - rgb.g) / delta + 4.0f;
    }
    hue /= 6.0f;
  }
  // Black has no saturation; the test avoids dividing by zero.
  const float saturation = max > 0.0f ? delta / max : 0.0f;
  return {hue, saturation, max};
}

// The value is not clamped to 1; a hue past the end of the wheel starts it again.
glm::vec3 HsvToRgb(float hue, float saturation, float value) {
  hue -= std::floor(hue);
  const float sector = hue * 6.0f;
  // The remainder matters when rounding leaves the hue at exactly 1: sector 6 becomes 0.
  const int index = static_cast<int>(sector) % 6;
  const float f = sector - std::floor(sector);
  const float p = value * (1.0f - saturation);
  const float q = value * (1.0f - saturation * f);
  const float t = value * (1.0f - saturation * (1.0f - f));
  switch (index) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
  }
}

}  // namespace

// Turns the hue a little way round the wheel, by a tenth plus up to another tenth for bright
// colours in 0..1. Pure red turns by 0.1 + 1/30 and becomes about (1, 0.8, 0). The result is
// opaque whatever the alpha of `col`.
glm::vec4 MenuWin::complementaryColor(const glm::vec4& col) {
  const glm::vec3 hsv = RgbToHsv(glm::vec3(col));
  const float turned = std::fmod(hsv.x + 0.1f, 1.0f) + (col.r + col.g + col.b) / 30.0f;
  return glm::vec4(HsvToRgb(turned, hsv.y, hsv.z), 1.0f);
}

void MenuWin::Awake() {
  AMenu::Awake();
  // The plain reward and on: the next button pays what was not taken.
  AnswerBackWith(bNext);
  if (engine::Button* button = bNext.Get()) button->Clicked.Add(*this, [this] { Next(); });
  if (engine::Button* button = bCoins.Get()) button->Clicked.Add(*this, [this] { TakeReward(kCoinsPerWall); });
  if (engine::Button* button = bCoinsReward.Get()) button->Clicked.Add(*this, [this] { TakeDoubledReward(); });
}

void MenuWin::Display() {
  AMenu::Display();
  _tookReward = false;
  if (engine::CanvasGroup* group = reveal.Get()) {
    // Made invisible at once, since the fade only begins after its delay.
    group->SetAlpha(0.0f);
    engine::TweenGroupAlpha(engine::TweensOf(GetScene()), *group, 1.0f, kRevealSeconds).SetDelay(kRevealDelay);
  }
  if (engine::SceneObject* line = noBonus.Get()) line->SetActive(mult <= 0);
  if (WinCelebration* show = celebration.Get()) show->Play(/*coinsFly=*/mult > 0, kRevealDelay);
  engine::SceneObject* panel = coins.Get();
  if (!panel) return;
  if (mult <= 0) {
    panel->SetActive(false);
    return;
  }
  panel->SetActive(true);
  if (engine::Text* text = tMult.Get()) {
    text->text = "x" + std::to_string(mult);
    text->color = colorMult;
  }
  if (engine::Text* text = tMultx2.Get()) {
    // The label for twice the reward: a `mult` of 4 reads "x8!" beside "x4".
    text->text = "x" + std::to_string(2 * mult) + "!";
    text->color = complementaryColor(colorMult);
  }
}

void MenuWin::Hide() {
  AMenu::Hide();
  if (!_tookReward) TakeReward(kCoinsPerWall);
}

void MenuWin::Next() {
  if (::Orvane::MenuUpgrade* upgrade = MenuUpgrade.Get()) {
    upgrade->Object().SetActive(true);
    upgrade->SetUpgrade();
  } else {
    engine::log::Error("[MenuWin] no upgrade menu to open", Object().Name());
  }
  // Hiding comes after the upgrade screen is set up, so an untaken reward is paid while that
  // screen already listens to the balance.
  Hide();
}

void MenuWin::TakeReward(int coinsPerWall) {
  // A second payment for the same win (a rewarded ad reporting after the menu was left) is
  // refused rather than added on top.
  if (_tookReward) return;
  _tookReward = true;
  if (engine::SceneObject* panel = coins.Get()) panel->SetActive(false);
  if (DataManager* data = DATAMANAGER.Get()) data->AddCoins(mult * coinsPerWall);
}

void MenuWin::TakeDoubledReward() {
  OfferRewarded(*this, [menu = engine::Ref<MenuWin>(this)](bool earned) {
    // An ad that was not earned leaves the flag unset, so the plain reward can still be taken or
    // is paid by Hide.
    if (MenuWin* self = menu.Get(); earned && self) self->TakeReward(2 * kCoinsPerWall);
  });
}

}  // namespace Orvane
