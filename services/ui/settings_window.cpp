/*
 * Fills the player's settings window from the configuration and the stored settings, then passes
 * changes back to the managers. Awake caches the services root and hides the window; Init reads
 * that root, so it comes second, and it sets up the rows before deciding whether their panel is
 * shown. After that, Show, Back and the button handlers move between the main page, the language
 * list and the hidden state. The sound rows link a switch and a slider in both directions, guarded
 * by _sliderMovingToggle, and two quick taps on the version text open the debug window.
 */
#include "services/ui/settings_window.h"

#include "platform/data/instantiate.h"
#include "platform/device/device_info.h"
#include "platform/input/input_system.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/clock.h"
#include "platform/ui/canvas.h"
#include "services/core/ov_config.h"
#include "services/core/ov_data_manager.h"
#include "services/core/ov_manager.h"
#include "services/feedback/sound_manager.h"
#include "services/feedback/vibration_manager.h"
#include "services/monetisation/ab_testing_manager.h"
#include "services/monetisation/ads_manager.h"
#include "services/ui/i18n_manager.h"
#include "services/ui/i18n_resources_manager.h"

namespace Orvane::Velmora {
namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (engine::SceneObject* target = object.Get()) target->SetActive(active);
}

bool ActiveSelf(const engine::SceneObject* object) { return object && object->ActiveSelf(); }

// The light tap the vibration switch gives when it changes.
constexpr float kVibrationFeedbackDelta = 0.03f;

}  // namespace

void SettingsWindow::Awake() {
  ovManager = OVManager::instance();
  Object().SetActive(false);
}

void SettingsWindow::OnEnable() {
  if (auto* input = GetScene().Services().Find<engine::InputSystem>()) _back.Listen(input->Back(), [this] { Back(); });
}

// From the language list, back returns to the main page; a second press then closes the window.
void SettingsWindow::Back() {
  const engine::SceneObject* languages = langsContent.Get();
  if (languages && languages->ActiveSelf()) {
    ShowMainPage();
  } else {
    Object().SetActive(false);
  }
}

void SettingsWindow::Init() {
  ScaleCanvas();
  InitLanguages();
  InitButtons();
  InitVibration();
  InitSounds();
  InitVersion();
  // This must follow the row setup above, since it reads which rows those steps left active.
  ShowPanelIfAnyRow();
  if (SettingsDebugWindow* debug = debugWindow.Get()) debug->Init();
}

void SettingsWindow::Show() {
  Object().SetActive(true);
  // The window may have been closed on its language list, so each opening returns to the main
  // page.
  ShowMainPage();
}

const std::string& SettingsWindow::VersionLine() const { return _versionLine; }

void SettingsWindow::ScaleCanvas() {
  engine::Canvas* canvas = Object().GetComponentInParent<engine::Canvas>();
  if (!canvas) return;
  const auto* device = GetScene().Services().Find<engine::DeviceInfo>();
  const glm::ivec2 screen = device ? device->ScreenSize() : glm::ivec2(0);
  // Only a screen wider than it is tall gets LANDSCAPE_MATCH. Without device information the size
  // is 0 by 0, and 0 > 0 is false, so the canvas is treated as portrait.
  canvas->SetMatchWidthOrHeight(screen.x > screen.y ? LANDSCAPE_MATCH : 0.0f);
}

void SettingsWindow::InitLanguages() {
  OVManager* root = ovManager.Get();
  I18nManager* i18n = root ? root->i18nManager().Get() : nullptr;
  const I18nResourcesManager* resources = i18n ? i18n->i18NResourcesManager.Get() : nullptr;
  const size_t count = resources ? resources->i18ns.size() : 0;
  engine::Button* lang = bLang.Get();
  // A single language leaves nothing to choose, so the button appears from two up, and below that
  // no list is built.
  if (lang) lang->Object().SetActive(count >= 2);
  if (count < 2) return;

  const auto showFlag = [this, i18n] {
    if (engine::Image* flag = iLang.Get()) flag->sprite = i18n->GetCurrentSprite().value_or(std::string());
  };
  showFlag();
  if (lang) {
    lang->Clicked.Add(*this, [this] {
      SetActive(buttonsParent, false);
      SetActive(langsContent, true);
    });
  }
  const auto onChoose = [this, showFlag] {
    showFlag();
    ShowMainPage();
  };
  // The entry already in the window serves the default language and the others get copies of the
  // template: three languages, the default among them, need two copies. The pointer is to the
  // selector itself, so it stays valid while langSelectors grows below.
  LangSelector* first = langSelectors.empty() ? nullptr : langSelectors.front().Get();
  if (!first) {
    engine::log::Error("[Velmora] SettingsWindow has no language entry to list the languages with", Object().Name());
    return;
  }
  for (const auto& [code, table] : resources->i18ns) {
    if (code == I18nManager::DEFAULT_LANGUAGE) {
      first->Init(code, onChoose);
      continue;
    }
    if (!langSelectorTemplate) {
      engine::log::Error("[Velmora] SettingsWindow has no langSelectorTemplate; " + code + " is not listed",
                         Object().Name());
      continue;
    }
    engine::SceneObject& copy = engine::Instantiate(GetScene(), *langSelectorTemplate, langsContent.Get());
    if (LangSelector* selector = copy.GetComponent<LangSelector>()) {
      selector->Init(code, onChoose);
      langSelectors.emplace_back(*selector);
    }
  }
}

void SettingsWindow::InitButtons() {
  const auto hide = [this] { Object().SetActive(false); };
  if (engine::Button* button = bClose.Get()) button->Clicked.Add(*this, hide);
  if (engine::Button* button = bCloseBlackBG.Get()) button->Clicked.Add(*this, hide);
  if (engine::Button* button = bDataPrivacy.Get()) button->Clicked.Add(*this, [this] { OpenDataPrivacy(); });
}

void SettingsWindow::InitVibration() {
  engine::Toggle* toggle = bVibration.Get();
  OVManager* root = ovManager.Get();
  if (!toggle || !root) return;
  const bool offered = root->ovConfig()->Vibration;
  toggle->Object().SetActive(offered);
  if (!offered) return;
  // Set without notifying and before the handler is attached, so showing the stored value neither
  // rewrites it nor gives a tap.
  if (const OVDataManager* data = root->dataManager().Get()) toggle->SetIsOnWithoutNotify(data->GetVibration());
  toggle->ValueChanged.Add(*this, [this](bool on) {
    OVManager* owner = ovManager.Get();
    if (!owner) return;
    if (OVDataManager* data = owner->dataManager().Get()) data->SetVibration(on);
    if (VibrationManager* vibration = owner->vibrationManager().Get()) vibration->LightImpact(kVibrationFeedbackDelta, "");
  });
}

void SettingsWindow::InitSounds() {
  OVManager* root = ovManager.Get();
  if (!root) return;
  SoundManager* sound = root->soundManager().Get();
  const OVConfig& config = *root->ovConfig();
  // Looks the manager up again at each change instead of keeping the pointer read above, so a
  // change does nothing once the root or the sound manager is gone.
  const auto withSound = [this](auto action) {
    OVManager* owner = ovManager.Get();
    if (SoundManager* manager = owner ? owner->soundManager().Get() : nullptr) action(*manager);
  };
  InitSoundRow({soundEffectsParent.Get(), bSoundEffect.Get(), sSoundEffect.Get(), config.SoundEffect,
                sound && sound->AreEffectsEnabled(), sound ? sound->GetEffectsVolume() : 0.0f,
                [withSound](bool on) { withSound([on](SoundManager& s) { s.EnableEffects(on); }); },
                [withSound](float x) { withSound([x](SoundManager& s) { s.SetEffectsVolume(x / SLIDER_SCALE); }); }});
  InitSoundRow({soundMusicParent.Get(), bSoundMusic.Get(), sSoundMusic.Get(), config.SoundMusic,
                sound && sound->IsMusicEnabled(), sound ? sound->GetMusicVolume() : 0.0f,
                [withSound](bool on) {
                  withSound([on](SoundManager& s) {
                    s.EnableMusic(on);
                    // The switch alone only stores the setting; a player expects the music to
                    // stop or come back at once.
                    s.CheckStartStopMusic();
                  });
                },
                [withSound](float x) { withSound([x](SoundManager& s) { s.SetMusicVolume(x / SLIDER_SCALE); }); }});
}

void SettingsWindow::InitSoundRow(const Row& row) {
  if (row.parent) row.parent->SetActive(row.offered);
  // A row lacking either control gets no handlers, because linking needs both.
  if (!row.offered || !row.toggle || !row.slider) return;
  // Set before the handlers are attached, so that showing the stored values changes nothing.
  row.toggle->SetIsOnWithoutNotify(row.enabled);
  // A volume of 0.5 puts the slider at half of SLIDER_SCALE; the callbacks from InitSounds divide
  // by the same constant, so that position gives 0.5 again.
  row.slider->SetValueWithoutNotify(row.volume * SLIDER_SCALE);
  InitToggleSliderCallbacks(*row.toggle, row.onToggle, *row.slider, row.onSlider);
}

// Each control drives the other. Turning the switch on sends the slider to SLIDER_SCALE, which is
// full volume, and turning it off sends it to 0. Dragging the slider to 0 turns the switch off,
// and the flag stops the switch's handler from moving the slider in return.
void SettingsWindow::InitToggleSliderCallbacks(engine::Toggle& toggle, std::function<void(bool)> onToggle,
                                               engine::Slider& slider, std::function<void(float)> onSlider) {
  engine::Ref<engine::Slider> sliderRef(&slider);
  engine::Ref<engine::Toggle> toggleRef(&toggle);
  toggle.ValueChanged.Add(*this, [this, onToggle, sliderRef](bool on) {
    onToggle(on);
    if (_sliderMovingToggle) return;
    if (engine::Slider* moved = sliderRef.Get()) moved->SetValue(on ? SLIDER_SCALE : 0.0f);
  });
  slider.ValueChanged.Add(*this, [this, onSlider, toggleRef](float value) {
    if (engine::Toggle* linked = toggleRef.Get()) {
      // Only the switch follows: the volume is the one the player chose, not full volume.
      _sliderMovingToggle = true;
      linked->SetIsOn(value != 0.0f);
      _sliderMovingToggle = false;
    }
    onSlider(value);
  });
}

void SettingsWindow::InitVersion() {
  OVManager* root = ovManager.Get();
  const auto* device = GetScene().Services().Find<engine::DeviceInfo>();
  _versionLine = "v" + (device ? device->Build().appVersion : std::string()) + "  sdk" + std::string(OVConfig::VERSION);
  ABTestingManager* ab = root ? root->abTestingManager().Get() : nullptr;
  const std::string group = ab ? ab->GetPlayerSample() : std::string();
  // Application version 1.4 in group b reads v1.4, then sdk with its version, then (b); without a
  // group the brackets are left out.
  if (!group.empty()) _versionLine += " (" + group + ")";
  if (engine::Text* text = tVersion.Get()) text->text = _versionLine;
  if (engine::Button* button = bVersion.Get()) button->Clicked.Add(*this, [this] { OnVersionTap(); });
}

void SettingsWindow::OnVersionTap() {
  // Unscaled time keeps the double tap working when the time scale changes, which the debug
  // window's own tool can do, even to 0.
  const double now = engine::ClockOf(GetScene()).UnscaledTime();
  if (SettingsDebugWindow* debug = debugWindow.Get(); debug && now - _versionLastClick < DOUBLE_TAP_SECONDS) {
    debug->Object().SetActive(true);
  }
  // Stored on every tap, even one that opened the debug window: taps at 10.0 and 10.2 seconds form
  // a pair if 0.2 is under DOUBLE_TAP_SECONDS, and a third at 10.4 pairs with the second.
  _versionLastClick = now;
}

void SettingsWindow::ShowPanelIfAnyRow() {
  engine::SceneObject* panel = panelBts.Get();
  if (!panel) return;
  const engine::Toggle* vibration = bVibration.Get();
  const engine::Button* lang = bLang.Get();
  // Each row's own flag is read because the window is hidden while Init runs, and a test through
  // the hierarchy would find no row active.
  panel->SetActive(ActiveSelf(soundEffectsParent.Get()) || ActiveSelf(soundMusicParent.Get()) ||
                   ActiveSelf(vibration ? &vibration->Object() : nullptr) || ActiveSelf(lang ? &lang->Object() : nullptr));
}

void SettingsWindow::ShowMainPage() {
  SetActive(buttonsParent, true);
  SetActive(langsContent, false);
}

void SettingsWindow::OpenDataPrivacy() {
  OVManager* root = ovManager.Get();
  if (AdsManager* ads = root ? root->adsManager().Get() : nullptr) ads->DisplayGDPR();
}

}  // namespace Orvane::Velmora
