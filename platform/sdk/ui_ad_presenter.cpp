/*
 * Builds the ad, consent, debugger and banner screens as scene objects that are kept across scene
 * changes. Full-screen ones go through Open, which dismisses the screen before it and returns a
 * bare AdOverlay for the caller to fill and then start with StartAd or StartPanel. Objects are
 * held through Refs and looked up again on each use, so a screen that has gone reads as no screen.
 * The banner lives apart from these: it is built once, then hidden and shown again.
 */
#include "platform/sdk/ui_ad_presenter.h"

#include "platform/sdk/ad_overlay.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"

namespace engine {

UiAdPresenter::UiAdPresenter(Scene& scene, std::vector<std::string> debuggerLines)
    : scene_(scene), debuggerLines_(std::move(debuggerLines)) {}

UiAdPresenter::~UiAdPresenter() = default;

AdOverlay& UiAdPresenter::Open(const std::string& name) {
  // One full-screen overlay at a time. The old one must be dismissed before overlay_ is pointed at
  // the new one, as this class keeps no other reference to it.
  if (AdOverlay* previous = overlay_.Get()) previous->Dismiss();
  SceneObject& root = scene_.CreateObject(name);
  scene_.KeepAcrossScenes(root);
  root.AddComponent<Canvas>().SetSortOrder(kSortOrder);
  // The backdrop takes every press, so nothing of the game below can be touched.
  root.AddComponent<Image>().color = {0.05f, 0.06f, 0.1f, 0.96f};
  AdOverlay& overlay = root.AddComponent<AdOverlay>();
  overlay_ = overlay;
  return overlay;
}

void UiAdPresenter::Show(const AdPresentation& ad, AdPresentationCallbacks callbacks) {
  Open("AdOverlay").StartAd(ad, texts_, std::move(callbacks));
}

void UiAdPresenter::Close() {
  if (AdOverlay* overlay = overlay_.Get()) overlay->Dismiss();
}

void UiAdPresenter::ShowConsentDialog(std::function<void(std::optional<std::string> error)> done) {
  AdOverlay& overlay = Open("ConsentDialog");
  overlay.AddText(texts_.consentTitle, 88.0f, 700.0f);
  overlay.AddText(texts_.consentExplanation, 48.0f, 420.0f);
  // Either answer completes the flow; what the player chose is the consent service's business.
  auto answer = [done](AdOverlay& screen) {
    // The dialog is dismissed first, so `done` runs with it already on its way out. The nullopt
    // means "no error", for a refusal as much as for consent.
    screen.Dismiss();
    if (done) done(std::nullopt);
  };
  // Registered with the overlay as well, so that AcceptButton() can find it later.
  overlay.SetAcceptButton(overlay.AddButton(texts_.accept, -300.0f, [answer, &overlay] { answer(overlay); }));
  overlay.AddButton(texts_.decline, -520.0f, [answer, &overlay] { answer(overlay); });
  // Closing without choosing reports an error string, which lets the caller tell it from either
  // answer.
  overlay.StartPanel(texts_.close, [done] {
    if (done) done(std::string("closed without an answer"));
  });
}

void UiAdPresenter::ShowDebugger() {
  AdOverlay& overlay = Open("AdDebugger");
  overlay.AddText("Ad debugger", 88.0f, 1000.0f);
  float y = 800.0f;
  for (const std::string& line : debuggerLines_) {
    overlay.AddText(line, 44.0f, y);
    // Rows go downwards from 800 in steps of 80: 800, 720, 640 and so on.
    y -= 80.0f;
  }
  // The empty callback is deliberate: closing the debugger has nothing to report.
  overlay.StartPanel(texts_.close, {});
}

void UiAdPresenter::ShowBanner(const std::string& networkName, std::function<void()> clicked) {
  // Replaced on every call. The strip's button reads this member when pressed, so a reused banner
  // calls the newest handler.
  bannerClicked_ = std::move(clicked);
  // A hidden banner still exists and is reused; building happens on the first call, or if the
  // object has since been destroyed.
  if (!banner_) {
    SceneObject& root = scene_.CreateObject("AdBanner");
    scene_.KeepAcrossScenes(root);
    root.AddComponent<Canvas>().SetSortOrder(kBannerSortOrder);
    // A 320 x 50 point banner on a phone 360 points wide, in reference pixels.
    SceneObject& strip = scene_.CreateObject("Strip", &root);
    RectLayout& layout = strip.AddComponent<RectLayout>();
    // Both anchors and the pivot sit at the bottom centre, so sizeDelta is the strip's full size
    // and its lower edge lies 14 above the bottom.
    layout.anchorMin = {0.5f, 0.0f};
    layout.anchorMax = {0.5f, 0.0f};
    layout.pivot = {0.5f, 0.0f};
    layout.anchoredPosition = {0.0f, 14.0f};
    layout.sizeDelta = {1110.0f, 172.0f};
    strip.AddComponent<Image>().color = {0.18f, 0.36f, 0.78f, 1.0f};
    strip.AddComponent<Button>().Clicked.Add(strip, [this] {
      if (bannerClicked_) bannerClicked_();
    });
    SceneObject& caption = scene_.CreateObject("Caption", &strip);
    RectLayout& captionLayout = caption.AddComponent<RectLayout>();
    captionLayout.anchorMin = {0.0f, 0.0f};
    captionLayout.anchorMax = {1.0f, 1.0f};
    // The anchors stretch over the strip here, so sizeDelta is a difference from its size: 1110 -
    // 40 = 1070 wide, at the full height of 172.
    captionLayout.sizeDelta = {-40.0f, 0.0f};
    Text& text = caption.AddComponent<Text>();
    text.fontSize = 56.0f;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    banner_ = root;
    bannerCaption_ = text;
  }
  // Stored before captioning, which reads it, and kept so that SetTexts can rebuild the caption in
  // another language.
  bannerNetwork_ = networkName;
  CaptionBanner();
  // Needed for a reused banner, which HideBanner may have left inactive.
  banner_->SetActive(true);
}

void UiAdPresenter::CaptionBanner() {
  // There is no caption until the first banner is built, and SetTexts may well come before that.
  if (Text* caption = bannerCaption_.Get()) caption->text = texts_.adTitle + " - " + bannerNetwork_;
}

void UiAdPresenter::SetTexts(AdScreenTexts texts) {
  texts_ = std::move(texts);
  CaptionBanner();
}

void UiAdPresenter::HideBanner() {
  if (SceneObject* banner = banner_.Get()) banner->SetActive(false);
}

bool UiAdPresenter::IsBannerShowing() const {
  const SceneObject* banner = banner_.Get();
  return banner && banner->ActiveSelf();
}

std::optional<AdKind> UiAdPresenter::ShownAd() const {
  const AdOverlay* overlay = overlay_.Get();
  // A dismissed overlay can still resolve while it awaits destruction, so both tests are needed
  // for it to count as gone. The queries below follow the same rule.
  if (!overlay || overlay->IsBeingDestroyed()) return std::nullopt;
  return overlay->ShownAd();
}

bool UiAdPresenter::ShownAdWatched() const {
  const AdOverlay* overlay = overlay_.Get();
  return overlay && !overlay->IsBeingDestroyed() && overlay->Watched();
}

Button* UiAdPresenter::CloseButton() const {
  const AdOverlay* overlay = overlay_.Get();
  return overlay && !overlay->IsBeingDestroyed() ? overlay->CloseButton() : nullptr;
}

Button* UiAdPresenter::AcceptButton() const {
  const AdOverlay* overlay = overlay_.Get();
  return overlay && !overlay->IsBeingDestroyed() ? overlay->AcceptButton() : nullptr;
}

bool UiAdPresenter::IsShowing() const {
  const AdOverlay* overlay = overlay_.Get();
  return overlay && !overlay->IsBeingDestroyed();
}

}  // namespace engine
