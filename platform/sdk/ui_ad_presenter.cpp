#include "platform/sdk/ui_ad_presenter.h"

#include "platform/sdk/ad_overlay.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace engine {

UiAdPresenter::UiAdPresenter(Scene& scene, std::vector<std::string> debuggerLines)
    : scene_(scene), debuggerLines_(std::move(debuggerLines)) {}

UiAdPresenter::~UiAdPresenter() = default;

AdOverlay& UiAdPresenter::Open(const std::string& name) {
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
  Open("AdOverlay").StartAd(ad, std::move(callbacks));
}

void UiAdPresenter::Close() {
  if (AdOverlay* overlay = overlay_.Get()) overlay->Dismiss();
}

void UiAdPresenter::ShowConsentDialog(std::function<void(std::optional<std::string> error)> done) {
  AdOverlay& overlay = Open("ConsentDialog");
  overlay.AddText("Personalised ads", 88.0f, 700.0f);
  overlay.AddText("We and our partners use your device's data to show ads that fit you.", 48.0f, 420.0f);
  // Either answer completes the flow; what the player chose is the consent service's business.
  auto answer = [done](AdOverlay& screen) {
    screen.Dismiss();
    if (done) done(std::nullopt);
  };
  overlay.SetAcceptButton(overlay.AddButton("Accept", -300.0f, [answer, &overlay] { answer(overlay); }));
  overlay.AddButton("Decline", -520.0f, [answer, &overlay] { answer(overlay); });
  overlay.StartPanel([done] {
    if (done) done(std::string("closed without an answer"));
  });
}

void UiAdPresenter::ShowDebugger() {
  AdOverlay& overlay = Open("AdDebugger");
  overlay.AddText("Ad debugger", 88.0f, 1000.0f);
  float y = 800.0f;
  for (const std::string& line : debuggerLines_) {
    overlay.AddText(line, 44.0f, y);
    y -= 80.0f;
  }
  overlay.StartPanel({});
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
