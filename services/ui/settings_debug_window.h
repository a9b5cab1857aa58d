#pragma once
// The testers' window inside the settings window. Locked until the game's identifier is typed
// once on the device; then a list of tools: the ad-mediation debugger, a chooser that wipes the
// saved data and puts the device into an A/B group, and buttons that each edit one value through
// a shared text dialog. Code elsewhere adds its own tools:
//
//   SettingsDebugWindow::AddInputCustomDebug("Coins", [](const std::string& text) { ... },
//                                            [] { return std::to_string(coins); });

#include <functional>
#include <string>

#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/input/back_button.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"

namespace Orvane::Velmora {

class SettingsDebugWindow : public engine::Component {
 public:
  // The current value a tool shows when its dialog opens.
  using CurrentValueSetter = std::function<std::string()>;
  // Applies a dialog's text; false when the text was refused, which keeps the dialog open.
  using InputAction = std::function<bool(const std::string&)>;

  engine::Ref<engine::SceneObject> pwdPopup;
  engine::Ref<engine::InputField> pwdInput;
  engine::Ref<engine::Button> bPwdCancel;
  engine::Ref<engine::Button> bPwdOk;
  engine::Ref<engine::SceneObject> cheatsWindow;
  engine::Ref<engine::Button> bClose;
  engine::Asset<engine::Template> pfDebugButton;
  engine::Ref<engine::SceneObject> cheatsContent;
  engine::Ref<engine::Button> bMediationDebugger;
  engine::Ref<engine::Button> bChooseAB;
  engine::Ref<engine::SceneObject> abInputWindow;
  engine::Ref<engine::Dropdown> abDropdown;
  engine::Ref<engine::Button> bAbCancel;
  engine::Ref<engine::Button> bAbOk;
  engine::Ref<engine::SceneObject> customInputWindow;
  engine::Ref<engine::InputField> customInput;
  engine::Ref<engine::Button> bInputCancel;
  engine::Ref<engine::Button> bInputOk;

  // Called once by the settings window after it is built.
  void Init();

  // A tool whose tap opens the text dialog on `currentValue()` ("" without one) and gives the
  // text to `onApply` on OK. Null until the settings window exists (logged).
  static engine::Button* AddInputCustomDebug(const std::string& buttonTitle,
                                             std::function<void(const std::string&)> onApply,
                                             CurrentValueSetter currentValue = {});
  // A tool that runs `onClick` when tapped.
  static engine::Button* AddDirectCustomDebug(const std::string& buttonTitle, std::function<void()> onClick);

  void Describe(auto& fields) {
    fields.Field("pwdPopup", pwdPopup);
    fields.Field("pwdInput", pwdInput);
    fields.Field("bPwdCancel", bPwdCancel);
    fields.Field("bPwdOk", bPwdOk);
    fields.Field("cheatsWindow", cheatsWindow);
    fields.Field("bClose", bClose);
    fields.Field("pfDebugButton", pfDebugButton);
    fields.Field("cheatsContent", cheatsContent);
    fields.Field("bMediationDebugger", bMediationDebugger);
    fields.Field("bChooseAB", bChooseAB);
    fields.Field("abInputWindow", abInputWindow);
    fields.Field("abDropdown", abDropdown);
    fields.Field("bAbCancel", bAbCancel);
    fields.Field("bAbOk", bAbOk);
    fields.Field("customInputWindow", customInputWindow);
    fields.Field("customInput", customInput);
    fields.Field("bInputCancel", bInputCancel);
    fields.Field("bInputOk", bInputOk);
  }

 protected:
  // Every opening starts on the unlock dialog or the tool list, with no dialog left open; the
  // back button closes the window while it is shown, and a dialog over it first.
  void OnEnable() override;
  void OnDisable() override { _back.Stop(); }

 private:
  static SettingsDebugWindow* Current();
  void Reset();
  void Close();
  void InitUnlock();
  void InitChooser();
  void InitInputDialog();
  void InitBuiltInTools();
  void TryUnlock();
  void ApplyGroup();
  void ApplyInput();
  engine::Button* CreateButton(const std::string& title);
  engine::Button* AddInputTool(const std::string& title, InputAction onApply, CurrentValueSetter currentValue);

  InputAction _currentInputAction;
  engine::BackButton::Listener _back;
};

}  // namespace Orvane::Velmora
