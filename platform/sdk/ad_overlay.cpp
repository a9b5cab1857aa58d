/*
 * Builds an ad or panel screen as child objects of the overlay's own object and runs it until it
 * closes. StartAd lays out the texts, buttons and, for a rewarded ad, a progress bar; Update then
 * counts the seconds down and reports once when they run out. The close button and the back button
 * both end in CloseScreen, which destroys the object and then reports, while Dismiss destroys it
 * silently. Widgets are held through Ref and checked before use.
 */
#include "platform/sdk/ad_overlay.h"

#include <cmath>

#include "platform/input/input_system.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

// A child laid out as a band across the overlay, centred at `centreY` reference pixels from the
// middle of the screen.
SceneObject& Band(SceneObject& parent, const std::string& name, float centreY, glm::vec2 size) {
  SceneObject& band = parent.GetScene().CreateObject(name, &parent);
  RectLayout& layout = band.AddComponent<RectLayout>();
  layout.anchoredPosition = {0.0f, centreY};
  layout.sizeDelta = size;
  return band;
}

}  // namespace

void AdOverlay::StartAd(const AdPresentation& ad, const AdScreenTexts& texts, AdPresentationCallbacks callbacks) {
  isAd_ = true;
  kind_ = ad.kind;
  callbacks_ = std::move(callbacks);
  duration_ = ad.durationSeconds;
  remaining_ = ad.durationSeconds;
  const bool rewarded = ad.kind == AdKind::Rewarded;
  watchedMessage_ = rewarded ? texts.rewardEarned : texts.thanksForWatching;
  AddText(rewarded ? texts.rewardedTitle : texts.adTitle, 96.0f, 700.0f);
  AddText(ad.networkName, 56.0f, 560.0f);
  // Starts empty; ShowRemaining fills it below, so that call must come after countdown_ and
  // progress_ are set.
  countdown_ = AddText("", 72.0f, 0.0f);
  if (rewarded) {
    AddText(texts.rewardedHint, 48.0f, 300.0f);
    SceneObject& track = Band(Object(), "Progress", -200.0f, {900.0f, 40.0f});
    track.AddComponent<Image>().color = {0.25f, 0.27f, 0.33f, 1.0f};
    SceneObject& fill = Band(track, "Fill", 0.0f, {900.0f, 40.0f});
    Image& bar = fill.AddComponent<Image>();
    bar.color = {0.36f, 0.85f, 0.45f, 1.0f};
    bar.fillMethod = ImageFill::Horizontal;
    bar.SetFillAmount(0.0f);
    // Stays unset for an interstitial, which makes ShowRemaining and Update skip the bar.
    progress_ = bar;
  }
  // The advertiser's link, set apart from Close so that nobody taps it by mistake.
  Button* link = AddButton(texts.learnMore, -620.0f, [this] {
    // A click is only reported; the ad stays up and its countdown goes on.
    if (callbacks_.clicked) callbacks_.clicked();
  });
  if (Image* face = link->Object().GetComponent<Image>()) face->color = {0.45f, 0.7f, 1.0f, 1.0f};
  close_ = AddButton(texts.close, -900.0f, [this] { CloseScreen(); });
  ShowRemaining();
  if (callbacks_.displayed) callbacks_.displayed();
}

void AdOverlay::StartPanel(const std::string& closeLabel, std::function<void()> onClose) {
  onPanelClose_ = std::move(onClose);
  close_ = AddButton(closeLabel, -900.0f, [this] { CloseScreen(); });
}

void AdOverlay::Dismiss() {
  // Emptied before the destroy, so an object that lives on until the end of the frame has nothing
  // left to report.
  callbacks_ = {};
  onPanelClose_ = {};
  GetScene().Destroy(Object());
}

Text* AdOverlay::AddText(const std::string& content, float fontSize, float centreY) {
  SceneObject& band = Band(Object(), "Text", centreY, {1100.0f, fontSize * 1.6f});
  Text& text = band.AddComponent<Text>();
  text.text = content;
  text.fontSize = fontSize;
  text.color = {1.0f, 1.0f, 1.0f, 1.0f};
  return &text;
}

Button* AdOverlay::AddButton(const std::string& label, float centreY, std::function<void()> onClick) {
  SceneObject& band = Band(Object(), label, centreY, {520.0f, 160.0f});
  band.AddComponent<Image>().color = {0.95f, 0.95f, 0.95f, 1.0f};
  Button& button = band.AddComponent<Button>();
  button.Clicked.Add(*this, std::move(onClick));
  SceneObject& caption = Band(band, "Label", 0.0f, {500.0f, 140.0f});
  Text& text = caption.AddComponent<Text>();
  text.text = label;
  text.fontSize = 64.0f;
  text.color = {0.1f, 0.1f, 0.12f, 1.0f};
  return &button;
}

void AdOverlay::OnEnable() {
  if (auto* input = GetScene().Services().Find<InputSystem>()) {
    back_.Listen(input->Back(), [this] {
      // close_ is looked up at each press, so it doesn't matter whether the button existed when
      // listening began.
      if (Button* close = close_.Get()) close->Press();
    });
  }
}

void AdOverlay::OnDisable() { back_.Stop(); }

void AdOverlay::Update() {
  // Panels have no countdown, and watched_ keeps watchedToEnd from being reported twice.
  if (!isAd_ || watched_) return;
  // Unscaled time, so slowing or pausing the game's clock doesn't stretch the ad.
  remaining_ -= ClockOf(GetScene()).UnscaledDeltaTime();
  if (remaining_ > 0.0) {
    ShowRemaining();
    return;
  }
  watched_ = true;
  if (Text* countdown = countdown_.Get()) countdown->text = watchedMessage_;
  if (Image* progress = progress_.Get()) progress->SetFillAmount(1.0f);
  if (callbacks_.watchedToEnd) callbacks_.watchedToEnd();
}

void AdOverlay::ShowRemaining() {
  if (Text* countdown = countdown_.Get()) {
    // Rounded up, so 0 doesn't appear while time is left: 7.5 seconds show as 8.
    countdown->text = std::to_string(static_cast<int>(std::ceil(std::max(remaining_, 0.0))));
  }
  // The duration check avoids dividing by zero. With 7.5 of 30 seconds left the bar is filled to
  // 0.75.
  if (Image* progress = progress_.Get(); progress && duration_ > 0.0) {
    progress->SetFillAmount(static_cast<float>(1.0 - std::max(remaining_, 0.0) / duration_));
  }
}

void AdOverlay::CloseScreen() {
  // Taken out first: a callback may put the next screen up at once.
  auto closed = std::move(callbacks_.closed);
  auto panelClosed = std::move(onPanelClose_);
  // Also drops watchedToEnd, so an ad closed early cannot report it afterwards.
  callbacks_ = {};
  GetScene().Destroy(Object());
  if (closed) closed();
  if (panelClosed) panelClosed();
}

}  // namespace engine
