#pragma once
// The local ad network's screens as a UI overlay above everything: a full-screen ad with its
// network's name, a countdown of real seconds and a close button (a rewarded video also shows
// how much of it has been watched); the consent dialog with its two answers; the debugger
// listing the ad network's facts; and the banner strip at the bottom centre, under the
// full-screen screens. It counts in real time, so it runs while the game's time scale is 0
// during an ad. Its words are English until the services set the player's language.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/sdk/ad_presenter.h"
#include "platform/sdk/ad_screen_texts.h"

namespace engine {

class AdOverlay;
class Button;
class Text;

class UiAdPresenter final : public AdPresenter, public AdScreenLanguage {
 public:
  static constexpr int kSortOrder = 1000;       // above every game canvas
  static constexpr int kBannerSortOrder = 999;  // above the game and the services, under an ad

  // `debuggerLines` are shown by the debugger screen, one per line.
  UiAdPresenter(Scene& scene, std::vector<std::string> debuggerLines);
  ~UiAdPresenter() override;

  void Show(const AdPresentation& ad, AdPresentationCallbacks callbacks) override;
  void Close() override;
  void ShowConsentDialog(std::function<void(std::optional<std::string> error)> done) override;
  void ShowDebugger() override;
  void ShowBanner(const std::string& networkName, std::function<void()> clicked) override;
  void HideBanner() override;
  void SetTexts(AdScreenTexts texts) override;

  // The close button of the screen that is up, or null; tests press it like a finger would.
  Button* CloseButton() const;
  // The consent dialog's answers, while it is up.
  Button* AcceptButton() const;
  bool IsShowing() const;
  // What a player sees of the full-screen ad that is up: its kind (nothing while no ad is up,
  // or a dialog is), and whether its countdown has run out.
  std::optional<AdKind> ShownAd() const;
  bool ShownAdWatched() const;
  bool IsBannerShowing() const;

 private:
  AdOverlay& Open(const std::string& name);
  void CaptionBanner();

  Scene& scene_;
  std::vector<std::string> debuggerLines_;
  AdScreenTexts texts_;
  std::string bannerNetwork_;
  Ref<AdOverlay> overlay_;
  Ref<SceneObject> banner_;
  Ref<Text> bannerCaption_;
  std::function<void()> bannerClicked_;
};

}  // namespace engine
