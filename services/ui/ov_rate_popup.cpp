/*
 * Runs the rating prompt as one object switched on and off, holding a stars window and a feedback
 * window that take turns. Show checks the stored flags, activates the object and resets the stars;
 * a tapped star then leads through SelectStar either to Submit and the store page, or to the
 * feedback window, whose button ends in Submit as well. Dismiss is the other way out: it raises
 * onComplete with false and leaves the done flag alone, so a later Show can open the prompt again
 * unless showOnce is set.
 */
#include "services/ui/ov_rate_popup.h"

#include "platform/device/device_info.h"
#include "platform/device/url_opener.h"
#include "platform/input/input_system.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "services/core/a_data_manager.h"
#include "services/core/ov_manager.h"

namespace Orvane::Velmora {

void OVRatePopup::Awake() {
  if (OVManager* root = ovManager()) root->SetRatePopup(engine::Ref<OVRatePopup>(this));
  InitPopup(-1);
  InitButtons();
}

void OVRatePopup::Start() {
  if (!_opened) Object().SetActive(false);
}

void OVRatePopup::InitPopup(int value) {
  SetWindows(true);
  // Submit is false here, so the preselected stars are only lit: a preset of 4 does not open the
  // store by itself.
  SelectStar(value < 0 ? initialValue : value, false);
}

void OVRatePopup::SetWindows(bool stars) {
  if (engine::SceneObject* window = _starsWindow.Get()) window->SetActive(stars);
  if (engine::SceneObject* window = _improvementWindow.Get()) window->SetActive(!stars);
}

void OVRatePopup::OnEnable() { ListenForBack(); }

void OVRatePopup::ListenForBack() {
  if (auto* input = GetScene().Services().Find<engine::InputSystem>()) _back.Listen(input->Back(), [this] { Dismiss(); });
}

void OVRatePopup::OnDisable() { _back.Stop(); }

void OVRatePopup::Dismiss() {
  // Hidden before the event is raised, so a handler that opens the prompt again is not undone by
  // this call.
  Object().SetActive(false);
  onComplete.Invoke(false);
}

void OVRatePopup::InitButtons() {
  if (engine::Button* close = _bStarClose.Get()) {
    close->Clicked.Add(*this, [this] { Dismiss(); });
  }
  if (engine::Button* submit = _bImprovementSubmit.Get()) {
    submit->Clicked.Add(*this, [this] {
      Object().SetActive(false);
      Submit();
    });
  }
  for (size_t i = 0; i < _bStars.size(); ++i) {
    if (engine::Button* star = _bStars[i].button.Get()) {
      star->Clicked.Add(*this, [this, i] { SelectStar(static_cast<int>(i), true); });
    }
  }
}

void OVRatePopup::Show(int value) {
  if (GetRatePopupDone() || (showOnce && GetRatePopupShown())) return;
  _opened = true;
  Object().SetActive(true);
  // Opened before its Start has hidden it, the prompt is still active from its making and its
  // enabling listened before the screen that opens it: without this, back would reach that
  // screen under the prompt.
  ListenForBack();
  InitPopup(value);
  SetRatePopupShown(true);
}

void OVRatePopup::SelectStar(int index, bool submit) {
  for (size_t j = 0; j < _bStars.size(); ++j) {
    // Index 2 lights stars 0, 1 and 2; an index past the end lights the whole row.
    if (engine::Image* image = _bStars[j].image.Get()) image->sprite = static_cast<int>(j) <= index ? _iStar : _iEmptyStar;
  }
  if (!submit) return;
  // The index counts from 0 and the threshold from 1. With minValueForRedirect at 4, index 3 (four
  // stars) goes on to the store and index 2 (three stars) opens the feedback window.
  if (index < minValueForRedirect - 1) {
    SetWindows(false);
    return;
  }
  Submit();
  Object().SetActive(false);
  OpenStorePage();
}

void OVRatePopup::Submit() {
  if (engine::SceneObject* window = _starsWindow.Get()) window->SetActive(false);
  // What completing pays (the game's coins) and the mark that it is done are saved together:
  // paid without the mark, the prompt would come back and pay again.
  const engine::PrefsStore::Transaction completed = ADataManager::SaveTogether();
  onComplete.Invoke(true);
  SetRatePopupDone(true);
}

void OVRatePopup::OpenStorePage() {
  const auto* device = GetScene().Services().Find<engine::DeviceInfo>();
  auto* urls = GetScene().Services().Find<engine::UrlOpener>();
  const std::string appId = device ? device->Build().appIdentifier : std::string();
  if (appId.empty() || !urls) {
    engine::log::Warning("[Velmora] OVRatePopup : this build has no application identifier, so the store page is not opened",
                         Object().Name());
    return;
  }
  // The opener warns by itself when this platform has no store page address.
  urls->OpenStorePage(appId);
}

int OVRatePopup::LitStars() const {
  int lit = 0;
  for (const StarButton& star : _bStars) {
    const engine::Image* image = star.image.Get();
    // Counted by the sprite path SelectStar assigned, so a star without an image is left out even
    // if its button works.
    if (image && image->sprite == _iStar) ++lit;
  }
  return lit;
}

bool OVRatePopup::StarsWindowShown() const {
  const engine::SceneObject* window = _starsWindow.Get();
  // A window keeps its own active flag while the whole prompt is hidden, so the prompt's object
  // must be active too.
  return Object().ActiveInHierarchy() && window && window->ActiveSelf();
}

bool OVRatePopup::FeedbackWindowShown() const {
  const engine::SceneObject* window = _improvementWindow.Get();
  return Object().ActiveInHierarchy() && window && window->ActiveSelf();
}

bool OVRatePopup::GetRatePopupShown() { return ADataManager::GetBool(RATE_POPUP_SHOWN, false); }
void OVRatePopup::SetRatePopupShown(bool shown) { ADataManager::SetBool(RATE_POPUP_SHOWN, shown); }
bool OVRatePopup::GetRatePopupDone() { return ADataManager::GetBool(RATE_POPUP_DONE, false); }
void OVRatePopup::SetRatePopupDone(bool done) { ADataManager::SetBool(RATE_POPUP_DONE, done); }

}  // namespace Orvane::Velmora
