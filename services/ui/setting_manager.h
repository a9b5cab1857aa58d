#pragma once
// Owns the one settings window: creates it hidden when the services root starts (from the
// configuration's replacement template when it asks for one and has it, otherwise from the
// default) and shows it when the game asks.
//
//   if (auto settings = root->settingManager()) settings->Show();

#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/scene/ref.h"
#include "services/core/base_manager.h"

namespace Orvane::Velmora {

class SettingsWindow;

class SettingManager : public BaseManager {
 public:
  // After the managers the window reads its settings from.
  static constexpr int kExecutionOrder = -10;

  engine::Asset<engine::Template> defaultSettingsWindowTemplate;
  // Null when the chosen template holds no settings window (logged).
  engine::Ref<SettingsWindow> settingsWindow;

  void Show();

  void Describe(auto& fields) { fields.Field("defaultSettingsWindowTemplate", defaultSettingsWindowTemplate); }

 protected:
  void Awake() override;

 private:
  const engine::Template* ChooseTemplate() const;
};

}  // namespace Orvane::Velmora
