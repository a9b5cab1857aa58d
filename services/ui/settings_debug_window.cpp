/*
 * Wires the scene objects of a tool window to their actions, once, from Init. Opening the window
 * runs Reset, which picks the password popup or the tool list from the flag kept by the data
 * manager, and TryUnlock sets that flag. A tool is a button copied from pfDebugButton into
 * cheatsContent. Tools that take text share one dialog: tapping one stores its action in
 * _currentInputAction, and the dialog's OK hands the typed text to that action. Code elsewhere
 * adds tools through the two static methods, which reach the window through the services root and
 * so need it built first.
 */
#include "services/ui/settings_debug_window.h"

#include <optional>

#include "platform/data/instantiate.h"
#include "platform/device/device_info.h"
#include "platform/device/quit_request.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/sdk/ad_mediation.h"
#include "platform/time/clock.h"
#include "platform/ui/text.h"
#include "services/core/ov_config.h"
#include "services/core/ov_data_manager.h"
#include "services/core/ov_manager.h"
#include "services/monetisation/ab_testing_manager.h"
#include "services/monetisation/ads_manager.h"
#include "services/ui/back_closes_dialog.h"
#include "services/ui/i18n_element.h"
#include "services/ui/setting_manager.h"
#include "services/ui/settings_window.h"

namespace Orvane::Velmora {
namespace {

constexpr glm::vec4 kTypingColor{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kRefusedColor{1.0f, 0.0f, 0.0f, 1.0f};

// Ignores a reference that resolves to nothing, so a window template may leave out one of its
// parts.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (engine::SceneObject* target = object.Get()) target->SetActive(active);
}

// Adds the component only where it is missing, so a dialog whose template already carries one does
// not get a second.
void CloseOnBack(const engine::Ref<engine::SceneObject>& dialog) {
  if (engine::SceneObject* target = dialog.Get(); target && !target->GetComponent<BackClosesDialog>()) {
    target->AddComponent<BackClosesDialog>();
  }
}

// A missing button is skipped, and its action is then dropped. The owner is the component the
// listener is registered under.
void OnClick(const engine::Ref<engine::Button>& button, const engine::Component& owner, std::function<void()> action) {
  if (engine::Button* target = button.Get()) target->Clicked.Add(owner, std::move(action));
}

// Null while there is no services root or the root has no data manager, so callers check the
// result.
OVDataManager* Data() {
  OVManager* root = OVManager::instance();
  return root ? root->dataManager().Get() : nullptr;
}

}  // namespace

// Follows root, setting manager, settings window and debug window in turn, and gives null at the
// first link that is missing. Nothing is cached, so a call made too early can succeed when
// repeated later.
SettingsDebugWindow* SettingsDebugWindow::Current() {
  OVManager* root = OVManager::instance();
  SettingManager* manager = root ? root->settingManager().Get() : nullptr;
  SettingsWindow* window = manager ? manager->settingsWindow.Get() : nullptr;
  return window ? window->debugWindow.Get() : nullptr;
}

void SettingsDebugWindow::Init() {
  OnClick(bClose, *this, [this] { Close(); });
  InitUnlock();
  OnClick(bMediationDebugger, *this, [this] {
    if (auto* mediation = GetScene().Services().Find<engine::AdMediation>()) mediation->ShowDebugger();
  });
  InitChooser();
  InitInputDialog();
  InitBuiltInTools();
  // The dialogs open over the tool list: back closes the one on top before the window.
  CloseOnBack(abInputWindow);
  CloseOnBack(customInputWindow);
}

void SettingsDebugWindow::OnEnable() {
  Reset();
  // Listening starts again on each enable, because OnDisable stops the listener.
  if (auto* input = GetScene().Services().Find<engine::InputSystem>()) _back.Listen(input->Back(), [this] { Close(); });
}

void SettingsDebugWindow::Reset() {
  const OVDataManager* data = Data();
  // Without a data manager the window counts as locked and shows the password popup.
  const bool unlocked = data && data->GetDebugWindowOpened();
  SetActive(pwdPopup, !unlocked);
  SetActive(cheatsWindow, unlocked);
  SetActive(abInputWindow, false);
  SetActive(customInputWindow, false);
}

// Hides the window without destroying it, so the tools and listeners added so far are still there
// at the next opening.
void SettingsDebugWindow::Close() { Object().SetActive(false); }

void SettingsDebugWindow::InitUnlock() {
  OnClick(bPwdCancel, *this, [this] { Close(); });
  if (engine::InputField* input = pwdInput.Get()) {
    // The first edit after a refusal takes the text from red back to black, so red marks just the
    // text that was refused.
    input->ValueChanged.Add(*this, [this](const std::string&) {
      if (engine::InputField* field = pwdInput.Get()) field->SetTextColor(kTypingColor);
    });
  }
  OnClick(bPwdOk, *this, [this] { TryUnlock(); });
}

void SettingsDebugWindow::TryUnlock() {
  engine::InputField* input = pwdInput.Get();
  const OVManager* root = OVManager::instance();
  if (!input || !root) return;
  // Exactly the identifier: a tester who typed a stray space learns it from the colour.
  if (input->GetText() != root->ovConfig()->gameOvId) {
    input->SetTextColor(kRefusedColor);
    return;
  }
  // The flag is what Reset reads at the next opening. With no data manager the tool list still
  // appears now, but nothing is remembered.
  if (OVDataManager* data = Data()) data->SetDebugWindowOpened(true);
  SetActive(pwdPopup, false);
  SetActive(cheatsWindow, true);
}

void SettingsDebugWindow::InitChooser() {
  const OVManager* root = OVManager::instance();
  engine::Button* choose = bChooseAB.Get();
  if (!root || !choose) return;
  const std::vector<std::string>& samples = root->ovConfig()->ABSamples;
  // With no samples there is no group to join, so the button is disabled and the dialog behind it
  // is left unwired.
  choose->interactable = !samples.empty();
  if (samples.empty()) return;
  if (engine::Dropdown* dropdown = abDropdown.Get()) {
    // "control" comes first, ahead of the configured samples: samples "a" and "b" give the options
    // "control", "a", "b".
    std::vector<std::string> options{"control"};
    options.insert(options.end(), samples.begin(), samples.end());
    dropdown->SetOptions(std::move(options));
  }
  OnClick(bChooseAB, *this, [this] { SetActive(abInputWindow, true); });
  OnClick(bAbCancel, *this, [this] { SetActive(abInputWindow, false); });
  OnClick(bAbOk, *this, [this] { ApplyGroup(); });
}

void SettingsDebugWindow::ApplyGroup() {
  const engine::Dropdown* dropdown = abDropdown.Get();
  if (!dropdown) return;
  const std::string group = ABTestingManager::ConvertSample(dropdown->ValueText(), false);
  // Everything the game and the services saved goes, so the next launch is a new player's.
  if (auto* prefs = GetScene().Services().Find<engine::PrefsStore>()) prefs->DeleteAll();
  // The group is set after the wipe, since a wipe that came later could take it away with the
  // rest. The quit request comes last, once both are done.
  if (OVDataManager* data = Data()) data->SetPlayerSample(group);
  engine::log::Info("[AB Testing] : the device joins " + group + " and the game quits");
  if (auto* quit = GetScene().Services().Find<engine::QuitRequest>()) quit->Request();
}

void SettingsDebugWindow::InitInputDialog() {
  OnClick(bInputCancel, *this, [this] { SetActive(customInputWindow, false); });
  OnClick(bInputOk, *this, [this] { ApplyInput(); });
}

void SettingsDebugWindow::ApplyInput() {
  const engine::InputField* input = customInput.Get();
  // The dialog stays open only when an action ran and returned false. With no action chosen or no
  // input field there is nothing to apply, and OK just closes it.
  if (_currentInputAction && input && !_currentInputAction(input->GetText())) return;
  SetActive(customInputWindow, false);
}

void SettingsDebugWindow::InitBuiltInTools() {
  // Looks the device's number format up at each call, and falls back to a default one without a
  // device. The tools' callbacks outlive this method, so they hold copies of this lambda and of
  // parse, not references to them.
  const auto numbers = [this] {
    const auto* device = GetScene().Services().Find<engine::DeviceInfo>();
    return device ? device->Numbers() : engine::NumberFormat();
  };
  // A value the tools refuse keeps the dialog open on the text, so it can be corrected.
  const auto parse = [numbers](const std::string& text, const char* what) -> std::optional<float> {
    std::optional<float> value = numbers().Parse(text);
    if (!value) engine::log::Error(std::string("[Velmora] ") + what + ": \"" + text + "\" is not a number");
    return value;
  };
  // The services' own tools carry keys of the services' translations, so their labels follow the
  // player's language as the window's other texts do; a game's tools keep the titles it gives.
  const auto translated = [](engine::Button* tool) {
    // Accepts the null that AddInputTool returns when no button could be made, and looks among
    // inactive children too, so a hidden label is found as well.
    engine::Text* label = tool ? tool->Object().GetComponentInChildren<engine::Text>(engine::Search::IncludeInactive) : nullptr;
    if (label) label->Object().AddComponent<I18nElement>();
  };
  translated(AddInputTool(
      "Change Interstitial Delay",
      [parse](const std::string& text) {
        const std::optional<float> delay = parse(text, "Change Interstitial Delay");
        OVManager* root = OVManager::instance();
        AdsManager* ads = root ? root->adsManager().Get() : nullptr;
        // Text that is no number and a missing ads manager both count as a refusal, so the dialog
        // stays open.
        if (!delay || !ads) return false;
        ads->delayInterstitialOverride = *delay;
        return true;
      },
      [numbers] {
        OVManager* root = OVManager::instance();
        const AdsManager* ads = root ? root->adsManager().Get() : nullptr;
        // An override of zero or more is shown as it is; a negative one means none is set, and the
        // configured interval is shown. With an override of -1 and an interval of 30 the dialog
        // opens on 30, with an override of 0 it opens on 0. Without a root it shows 0.
        const float shown = ads && ads->delayInterstitialOverride >= 0 ? ads->delayInterstitialOverride
                            : root                                     ? root->ovConfig()->InterstitialInterval
                                                                       : 0.0f;
        return numbers().Format(shown);
      }));
  translated(AddInputTool(
      "Change Timescale",
      [this, parse](const std::string& text) {
        std::optional<float> scale = parse(text, "Change Timescale");
        // A negative scale is logged and then cleared, so it leaves by the same refusal as text
        // that is no number. "-1" is refused, while "0" passes and sets the scale to 0.
        if (scale && *scale < 0.0f) {
          engine::log::Error("[Velmora] Change Timescale: a time scale cannot be negative (" + text + ")");
          scale.reset();
        }
        if (!scale) return false;
        engine::ClockOf(GetScene()).SetTimeScale(*scale);
        return true;
      },
      [this, numbers] { return numbers().Format(engine::ClockOf(GetScene()).TimeScale()); }));
}

engine::Button* SettingsDebugWindow::CreateButton(const std::string& title) {
  if (!pfDebugButton) {
    engine::log::Error("[Velmora] SettingsDebugWindow has no pfDebugButton; the tool " + title + " is not added",
                       Object().Name());
    return nullptr;
  }
  // The copy goes under cheatsContent, which makes it an entry of the tool list.
  engine::SceneObject& copy = engine::Instantiate(GetScene(), *pfDebugButton, cheatsContent.Get());
  engine::Button* button = copy.GetComponent<engine::Button>();
  if (!button) {
    engine::log::Error("[Velmora] " + pfDebugButton.Path() + " holds no Button; the tool " + title + " is not added",
                       Object().Name());
    return nullptr;
  }
  // Drops the listeners the copy may have brought from its template, so a tap runs just what the
  // caller adds next. Callers must therefore add theirs after this method returns.
  button->Clicked.RemoveAll();
  if (engine::Text* text = copy.GetComponentInChildren<engine::Text>(engine::Search::IncludeInactive)) text->text = title;
  return button;
}

// Makes a button that opens the shared dialog. Both callbacks live in the button's listener, and
// currentValue runs at each tap, so the dialog opens on the value of that moment, or on empty text
// without a callback.
engine::Button* SettingsDebugWindow::AddInputTool(const std::string& title, InputAction onApply,
                                                  CurrentValueSetter currentValue) {
  engine::Button* button = CreateButton(title);
  if (!button) return nullptr;
  button->Clicked.Add(*this, [this, onApply = std::move(onApply), currentValue = std::move(currentValue)] {
    SetActive(customInputWindow, true);
    if (engine::InputField* input = customInput.Get()) input->SetText(currentValue ? currentValue() : std::string());
    // Copied, not moved, so the same tool can be opened again. It replaces the action of the tool
    // opened before, and ApplyInput then runs this one.
    _currentInputAction = onApply;
  });
  return button;
}

// Wraps a callback that returns nothing into an action that reports success, so OK closes the
// dialog whatever the text was. A caller that wants to reject text has to handle that itself. An
// empty callback still gives a button, whose OK just closes the dialog.
engine::Button* SettingsDebugWindow::AddInputCustomDebug(const std::string& buttonTitle,
                                                         std::function<void(const std::string&)> onApply,
                                                         CurrentValueSetter currentValue) {
  SettingsDebugWindow* window = Current();
  if (!window) {
    engine::log::Error("[Velmora] no settings window yet; the tool " + buttonTitle + " is not added");
    return nullptr;
  }
  return window->AddInputTool(
      buttonTitle,
      [onApply = std::move(onApply)](const std::string& text) {
        if (onApply) onApply(text);
        return true;
      },
      std::move(currentValue));
}

// Bypasses the shared dialog: the callback runs on the tap itself and _currentInputAction is left
// alone. Returns null when the window or the button is missing, so a caller checks before using
// the result.
engine::Button* SettingsDebugWindow::AddDirectCustomDebug(const std::string& buttonTitle, std::function<void()> onClick) {
  SettingsDebugWindow* window = Current();
  if (!window) {
    engine::log::Error("[Velmora] no settings window yet; the tool " + buttonTitle + " is not added");
    return nullptr;
  }
  engine::Button* button = window->CreateButton(buttonTitle);
  if (button) {
    button->Clicked.Add(*window, [onClick = std::move(onClick)] {
      if (onClick) onClick();
    });
  }
  return button;
}

}  // namespace Orvane::Velmora
