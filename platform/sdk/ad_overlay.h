#pragma once
// The component behind one overlay screen: it owns the screen's objects, counts the ad's real
// seconds down and reports through the presenter's callbacks.

#include <functional>
#include <optional>
#include <string>

#include "platform/input/back_button.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/sdk/ad_presenter.h"
#include "platform/sdk/ad_screen_texts.h"

namespace engine {

class Button;
class Image;
class Text;

class AdOverlay final : public Component {
 public:
  // An ad screen in the words of `texts`: the countdown runs from `ad.durationSeconds`.
  void StartAd(const AdPresentation& ad, const AdScreenTexts& texts, AdPresentationCallbacks callbacks);
  // A screen without countdown (consent, debugger); `onClose` runs when its button labelled
  // `closeLabel` closes it.
  void StartPanel(const std::string& closeLabel, std::function<void()> onClose);
  // Takes the screen down without callbacks.
  void Dismiss();

  Text* AddText(const std::string& text, float fontSize, float centreY);
  Button* AddButton(const std::string& label, float centreY, std::function<void()> onClick);
  Button* CloseButton() const { return close_.Get(); }
  // The kind of ad on this screen; nothing for a panel.
  std::optional<AdKind> ShownAd() const { return isAd_ ? std::optional<AdKind>(kind_) : std::nullopt; }
  bool Watched() const { return watched_; }
  Button* AcceptButton() const { return accept_.Get(); }
  void SetAcceptButton(Button* button) { accept_ = button; }

 protected:
  void Update() override;
  // The screen answers the back button while it is up, as its close button would: nothing while
  // that button is not shown.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void CloseScreen();
  void ShowRemaining();

  AdPresentationCallbacks callbacks_;
  std::function<void()> onPanelClose_;
  bool isAd_ = false;
  AdKind kind_ = AdKind::Interstitial;
  bool watched_ = false;
  std::string watchedMessage_;  // replaces the countdown once it has run out
  double duration_ = 0.0;
  double remaining_ = 0.0;
  Ref<Text> countdown_;
  Ref<Image> progress_;  // how much of a rewarded video has been watched
  Ref<Button> close_;
  Ref<Button> accept_;
  BackButton::Listener back_;
};

}  // namespace engine
