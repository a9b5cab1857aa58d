#pragma once
// The player's settings panel: sound effects and music (a switch and a volume slider each),
// vibration, the language page, the data-privacy dialog and the version line. Rows of features
// the configuration leaves out are hidden. The window is built once, hidden, by the setting
// manager; a quick double tap on the version line opens the testers' window inside it.

#include <functional>
#include <string>
#include <vector>

#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/input/back_button.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "services/ui/lang_selector.h"
#include "services/ui/settings_debug_window.h"

namespace Orvane::Velmora {

class OVManager;

class SettingsWindow : public engine::Component {
 public:
  // Taps closer together than this, in seconds of real time, open the testers' window.
  static constexpr double DOUBLE_TAP_SECONDS = 0.3;
  // The canvas's width-or-height match on a landscape screen; portrait matches the width.
  static constexpr float LANDSCAPE_MATCH = 0.69f;
  // Sliders run over ten steps of the stored 0..1 volume.
  static constexpr float SLIDER_SCALE = 10.0f;

  engine::Ref<engine::Button> bClose;
  engine::Ref<engine::Button> bCloseBlackBG;
  engine::Ref<engine::Button> bDataPrivacy;
  engine::Ref<engine::SceneObject> buttonsParent;
  engine::Ref<engine::SceneObject> panelBts;
  engine::Ref<engine::SceneObject> soundEffectsParent;
  engine::Ref<engine::Toggle> bSoundEffect;
  engine::Ref<engine::Slider> sSoundEffect;
  engine::Ref<engine::SceneObject> soundMusicParent;
  engine::Ref<engine::Toggle> bSoundMusic;
  engine::Ref<engine::Slider> sSoundMusic;
  engine::Ref<engine::Toggle> bVibration;
  engine::Ref<engine::Button> bLang;
  engine::Ref<engine::Image> iLang;
  engine::Ref<engine::SceneObject> langsContent;
  std::vector<engine::Ref<LangSelector>> langSelectors;
  // What the entries after the first are made from: the first entry is a copy of it too.
  engine::Asset<engine::Template> langSelectorTemplate;
  engine::Ref<engine::Text> tVersion;
  engine::Ref<engine::Button> bVersion;
  engine::Ref<SettingsDebugWindow> debugWindow;

  // Builds the window once, after it is created; a replacement window may extend it.
  virtual void Init();
  // Opens on the main page.
  void Show();

  const std::string& VersionLine() const;

  void Describe(auto& fields) {
    fields.Field("bClose", bClose);
    fields.Field("bCloseBlackBG", bCloseBlackBG);
    fields.Field("bDataPrivacy", bDataPrivacy);
    fields.Field("buttonsParent", buttonsParent);
    fields.Field("panelBts", panelBts);
    fields.Field("soundEffectsParent", soundEffectsParent);
    fields.Field("bSoundEffect", bSoundEffect);
    fields.Field("sSoundEffect", sSoundEffect);
    fields.Field("soundMusicParent", soundMusicParent);
    fields.Field("bSoundMusic", bSoundMusic);
    fields.Field("sSoundMusic", sSoundMusic);
    fields.Field("bVibration", bVibration);
    fields.Field("bLang", bLang);
    fields.Field("iLang", iLang);
    fields.Field("langsContent", langsContent);
    fields.Field("langSelectors", langSelectors);
    fields.Field("langSelectorTemplate", langSelectorTemplate);
    fields.Field("tVersion", tVersion);
    fields.Field("bVersion", bVersion);
    fields.Field("debugWindow", debugWindow);
  }

 protected:
  // Takes the services root and hides the window.
  void Awake() override;
  // While shown, the back button leaves the language page, then closes the window.
  void OnEnable() override;
  void OnDisable() override { _back.Stop(); }

 private:
  struct Row {
    engine::SceneObject* parent;
    engine::Toggle* toggle;
    engine::Slider* slider;
    bool offered;
    bool enabled;
    float volume;
    std::function<void(bool)> onToggle;
    std::function<void(float)> onSlider;
  };

  void ScaleCanvas();
  void InitLanguages();
  void InitButtons();
  void InitVibration();
  void InitSounds();
  void InitSoundRow(const Row& row);
  void InitToggleSliderCallbacks(engine::Toggle& toggle, std::function<void(bool)> onToggle, engine::Slider& slider,
                                 std::function<void(float)> onSlider);
  void InitVersion();
  void ShowPanelIfAnyRow();
  void ShowMainPage();
  void OnVersionTap();
  void OpenDataPrivacy();
  void Back();

  engine::Ref<OVManager> ovManager;
  double _versionLastClick = 0.0;
  std::string _versionLine;
  // Set while a slider's move switches its toggle: the toggle then leaves the slider where the
  // player put it.
  bool _sliderMovingToggle = false;
  engine::BackButton::Listener _back;
};

}  // namespace Orvane::Velmora
