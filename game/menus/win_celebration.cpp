/*
 * Animates a pooled set of images from one clock. Awake makes the stars and coins once as hidden
 * children; Play rewinds the clock and measures the burst, take-off and landing points; Update
 * then works out each piece's place from the seconds elapsed, so a Play during a run simply starts
 * over. Running out of time or being disabled hides the pieces, which are kept for the next Play.
 */
#include "game/menus/win_celebration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/core/game.h"
#include "game/menus/coins.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_system.h"

namespace Orvane {
namespace {

constexpr glm::vec4 kStarColour{1.0f, 0.86f, 0.35f, 1.0f};
constexpr float kStarSize = 120.0f;  // layout units
constexpr float kCoinSize = 110.0f;
constexpr float kBurstFrom = 80.0f;  // radius, layout units
constexpr float kBurstTo = 520.0f;
// How far the coins' arc bows out from the straight way to the counter, as a share of it.
constexpr float kArcBow = 0.35f;

// Starts fast and slows to a stop: t = 0.5 already gives 0.75. Expects t within 0 to 1; beyond 1
// it would turn back.
float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

engine::RectLayout* LayoutOf(const engine::Ref<engine::Image>& piece) {
  const engine::Image* image = piece.Get();
  return image ? image->Object().GetComponent<engine::RectLayout>() : nullptr;
}

}  // namespace

void WinCelebration::Awake() {
  OVBehaviour::Awake();
  for (int i = 0; i < kStars; ++i) _stars.emplace_back(&MakePiece("Star", "Sprites/StarFull", kStarSize));
  for (int i = 0; i < kCoins; ++i) _coins.emplace_back(&MakePiece("Coin", "Sprites/ShowcaseCoin", kCoinSize));
  HideAll();
}

engine::Image& WinCelebration::MakePiece(const char* name, const char* sprite, float size) {
  engine::SceneObject& piece = GetScene().CreateObject(name, &Object());
  auto& layout = piece.AddComponent<engine::RectLayout>();
  // Anchored to the parent's bottom-left corner, the origin LocalCentre measures from, so its
  // results serve as anchoredPosition unchanged.
  layout.anchorMin = layout.anchorMax = glm::vec2(0.0f);
  layout.sizeDelta = glm::vec2(size);
  auto& image = piece.AddComponent<engine::Image>();
  image.sprite = sprite;
  // Decoration: a press goes through to the button under it.
  image.raycastTarget = false;
  return image;
}

// The points are measured once, here, so a counter that moves later is not followed. An unset
// reference leaves its point as the previous run had it, zero at first.
void WinCelebration::Play(bool coinsFly, float startDelay) {
  HideAll();
  _elapsed = 0.0f;
  _startDelay = startDelay;
  _playing = true;
  _tapped = false;
  // Without a counter there is nowhere to land, so only the stars play.
  _coinsFly = coinsFly && Counter();
  if (const engine::SceneObject* centre = burstAt.Get()) _burstCentre = LocalCentre(*centre);
  if (const engine::SceneObject* from = coinsFrom.Get()) _takeOff = LocalCentre(*from);
  if (const engine::SceneObject* counter = Counter()) _landing = LocalCentre(*counter);
}

void WinCelebration::Update() {
  if (!_playing) return;
  _elapsed += engine::ClockOf(GetScene()).DeltaTime();
  // Negative during the delay: the clock runs, but the pieces stay hidden and the tap waits.
  const float seconds = _elapsed - _startDelay;
  if (seconds < 0.0f) return;
  if (!_tapped) {
    _tapped = true;
    LightImpact();
  }
  StepBurst(seconds);
  if (_coinsFly) StepCoins(seconds);
  // kSeconds is 7 * 0.07 + 0.75 = 1.24; the stars are done at 0.9, but Playing stays true to the
  // end even without coins.
  if (seconds >= kSeconds) {
    _playing = false;
    HideAll();
  }
}

// With _playing cleared, a re-enabled object stays still until the next Play.
void WinCelebration::OnDisable() {
  _playing = false;
  HideAll();
}

void WinCelebration::StepBurst(float seconds) {
  const float t = std::clamp(seconds / kBurstSeconds, 0.0f, 1.0f);
  for (int i = 0; i < kStars; ++i) {
    engine::Image* star = _stars[static_cast<size_t>(i)].Get();
    engine::RectLayout* layout = LayoutOf(_stars[static_cast<size_t>(i)]);
    if (!star || !layout) continue;
    star->Object().SetActive(t < 1.0f);
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kStars;
    // Every other star a little behind, so the ring reads as a burst rather than a circle.
    const float reach = EaseOut(t) * (i % 2 == 0 ? 1.0f : 0.75f);
    // At t = 0.5 an even star is 80 + 440 * 0.75 = 410 units out, an odd one 327.5.
    layout->anchoredPosition = _burstCentre + glm::vec2(std::cos(angle), std::sin(angle)) *
                                                  (kBurstFrom + (kBurstTo - kBurstFrom) * reach);
    star->color = kStarColour * glm::vec4(1.0f, 1.0f, 1.0f, 1.0f - t);
  }
}

void WinCelebration::StepCoins(float seconds) {
  const glm::vec2 way = _landing - _takeOff;
  // To the way's right: the coins swing out past the title instead of through it.
  const glm::vec2 bow = glm::vec2(way.y, -way.x) * kArcBow;
  for (int i = 0; i < kCoins; ++i) {
    engine::Image* coin = _coins[static_cast<size_t>(i)].Get();
    engine::RectLayout* layout = LayoutOf(_coins[static_cast<size_t>(i)]);
    if (!coin || !layout) continue;
    // Each coin has its own t, below 0 before take-off and 1 or more after landing; the last
    // starts at 0.49 s.
    const float t = (seconds - kCoinStagger * static_cast<float>(i)) / kFlightSeconds;
    coin->Object().SetActive(t >= 0.0f && t < 1.0f);
    if (t < 0.0f || t >= 1.0f) continue;
    const float s = t * t * (3.0f - 2.0f * t);  // eased off the panel and into the counter
    const glm::vec2 control = _takeOff + way * 0.5f + bow;
    // A quadratic curve pulled towards the control point: at s = 0.5 it is off the straight line
    // by half the bow, 0.175 of the way's length.
    layout->anchoredPosition = (1 - s) * (1 - s) * _takeOff + 2 * (1 - s) * s * control + s * s * _landing;
    layout->sizeDelta = glm::vec2(kCoinSize * (1.0f - 0.35f * s));
  }
}

void WinCelebration::HideAll() {
  for (const auto* pieces : {&_stars, &_coins}) {
    for (const engine::Ref<engine::Image>& piece : *pieces) {
      if (engine::Image* image = piece.Get()) image->Object().SetActive(false);
    }
  }
}

std::vector<const engine::Image*> WinCelebration::ShownPieces() const {
  std::vector<const engine::Image*> shown;
  for (const auto* pieces : {&_stars, &_coins}) {
    for (const engine::Ref<engine::Image>& piece : *pieces) {
      if (const engine::Image* image = piece.Get(); image && image->Object().ActiveInHierarchy()) shown.push_back(image);
    }
  }
  return shown;
}

// Pixels from this object's lower corner, divided by pixels per unit: a centre 400 pixels to the
// right at 2 pixels per unit gives x = 200. Zero without a UI system.
glm::vec2 WinCelebration::LocalCentre(const engine::SceneObject& element) const {
  const engine::UiSystem* ui = GetScene().Services().Find<engine::UiSystem>();
  if (!ui) return glm::vec2(0.0f);
  const engine::UiRect own = ui->ScreenRect(Object());
  // In the pieces' units: a scale on this object (a tween's pop) changes them.
  const engine::Image* piece = _stars.empty() ? nullptr : _stars.front().Get();
  const glm::vec2 perUnit = ui->PixelsPerUnit(piece ? piece->Object() : Object());
  return (ui->ScreenRect(element).Center() - own.min) / perUnit;
}

const engine::SceneObject* WinCelebration::Counter() const {
  const Game* g = GAME.Get();
  const Coins* counter = g ? g->coins.Get() : nullptr;
  if (!counter) return nullptr;
  const engine::SceneObject* icon = counter->Object().FindChild("Coin Icon");
  return icon ? icon : &counter->Object();
}

}  // namespace Orvane
