#pragma once
// The rating prompt: a row of stars and a close button. A rating high enough for the store
// completes the prompt and opens the application's store page; a lower one turns the window
// into a feedback window whose submit button completes it too. Two stored flags remember that
// it was shown and that it was completed: a completed prompt never comes back.
//
// It lives in the services root, on the services' canvas band, and starts hidden; its object
// is active only while the prompt is on screen.

#include <string>
#include <vector>

#include "platform/input/back_button.h"
#include "platform/scene/event.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services/core/base_manager.h"

namespace Orvane::Velmora {

struct StarButton {
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Button> button;

  void Describe(auto& fields) {
    fields.Field("image", image);
    fields.Field("button", button);
  }
};

class OVRatePopup : public BaseManager {
 public:
  static constexpr const char* RATE_POPUP_SHOWN = "RATE_POPUP_SHOWN";
  static constexpr const char* RATE_POPUP_DONE = "RATE_POPUP_DONE";

  // The star index preselected when the prompt opens without a value of its own.
  int initialValue = 4;
  // The smallest rating, in stars from 1, that leads to the store.
  int minValueForRedirect = 4;
  // At most once, even if never completed.
  bool showOnce = false;
  // True when the prompt was completed, false when it was closed.
  engine::Event<bool> onComplete;

  // Opens the prompt unless it is done or (with showOnce) was already shown; a negative value
  // preselects `initialValue`.
  virtual void Show(int initialValue);
  // The stars window up, the feedback window down, and the preselected star.
  virtual void InitPopup(int initialValue);
  virtual void InitButtons();
  // Lights stars 0 to index; with submit, acts on the rating.
  virtual void SelectStar(int index, bool submit);
  virtual void Submit();
  virtual void OpenStorePage();

  static bool GetRatePopupShown();
  static void SetRatePopupShown(bool shown);
  static bool GetRatePopupDone();
  static void SetRatePopupDone(bool done);

  // The stars lit now, counted from 1.
  int LitStars() const;
  const std::vector<StarButton>& Stars() const { return _bStars; }
  engine::Button* CloseButton() const { return _bStarClose.Get(); }
  engine::Button* SubmitButton() const { return _bImprovementSubmit.Get(); }
  bool StarsWindowShown() const;
  bool FeedbackWindowShown() const;

  void Describe(auto& fields) {
    fields.Field("_starsWindow", _starsWindow);
    fields.Field("_bStars", _bStars);
    fields.Field("_bStarClose", _bStarClose);
    fields.Field("_improvementWindow", _improvementWindow);
    fields.Field("_bImprovementSubmit", _bImprovementSubmit);
    fields.Field("_iEmptyStar", _iEmptyStar);
    fields.Field("_iStar", _iStar);
    fields.Field("initialValue", initialValue);
    fields.Field("minValueForRedirect", minValueForRedirect);
    fields.Field("showOnce", showOnce);
  }

 protected:
  void Awake() override;
  // Hides the prompt the services root was made with, unless something opened it already.
  void Start() override;
  // While shown, the back button closes it as its close button does: completed, not rated.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetWindows(bool stars);
  void Dismiss();
  // Puts the prompt on top of the back button's listeners.
  void ListenForBack();

  engine::Ref<engine::SceneObject> _starsWindow;
  std::vector<StarButton> _bStars;
  engine::Ref<engine::Button> _bStarClose;
  engine::Ref<engine::SceneObject> _improvementWindow;
  engine::Ref<engine::Button> _bImprovementSubmit;
  std::string _iEmptyStar;  // sprite resource paths
  std::string _iStar;
  bool _opened = false;
  engine::BackButton::Listener _back;
};

}  // namespace Orvane::Velmora
