#pragma once
// A world with the services root, the save data, a state machine that is not started (so no
// level is built) and the packaged menu templates under one canvas, as the game scene nests
// them. Ads go to a stand-in that holds each request until the test answers it.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/game_startup.h"
#include "game/menus/menu_ads.h"
#include "platform/data/instantiate.h"
#include "platform/data/template_loader.h"
#include "platform/scene/scene.h"
#include "services/services_startup.h"
#include "tests/support/test_world.h"

namespace Orvane::testing {

class HeldAds : public MenuAds {
 public:
  void ShowInterstitial(std::function<void()> action) override { action(); }
  void ShowRewarded(std::function<void(bool)> action) override { rewarded.push_back(std::move(action)); }
  // Answers the oldest rewarded request still open.
  void Answer(bool earned) {
    if (rewarded.empty()) throw std::logic_error("no rewarded ad was asked for");
    auto action = std::move(rewarded.front());
    rewarded.erase(rewarded.begin());
    action(earned);
  }
  std::vector<std::function<void(bool)>> rewarded;
};

class MenusWorld : public engine::testing::TestWorld {
 public:
  // `game` is spliced into the state machine's component: extra fields such as AllPowerLevel.
  explicit MenusWorld(std::string_view game = "") {
    RegisterGame();
    Velmora::StartServices(GetScene());
    GetScene().Services().Provide<MenuAds>(ads);
    const std::string text = std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Game", "components": [{"type": "Game", "enabled": false, "menuLose": "#lose", "menuWin": "#win",
                                       "coins": "#coins")") +
                             (game.empty() ? "" : ", ") + std::string(game) + R"(}]},
      {"name": "DataManager", "components": [{"type": "DataManager"}]},
      {"template": "Templates/Menus/MenuLose", "components": [{"type": "MenuLose", "id": "lose"}]},
      {"template": "Templates/Menus/MenuWin", "components": [{"type": "MenuWin", "id": "win", "MenuUpgrade": "#upgrade"}]},
      {"template": "Templates/Menus/MenuUpgrade", "components": [{"type": "MenuUpgrade", "id": "upgrade"}]},
      {"template": "Templates/Menus/Coins", "components": [{"type": "Coins", "id": "coins"}]}]})";
    engine::LoadErrors errors;
    const auto source = engine::ParseTemplate(GetResources(), "MenusTest", text, errors);
    if (!source) throw std::runtime_error(errors.Lines().empty() ? "template" : errors.Lines().front());
    root = &engine::Instantiate(GetScene(), *source);
    RunFrames(1);
  }
  ~MenusWorld() { GetScene().Services().Withdraw<MenuAds>(); }

  Game& game() { return Must(OVBehaviour::GAME.Get()); }
  DataManager& data() { return Must(OVBehaviour::DATAMANAGER.Get()); }

  // The object at a path of names below the canvas ("MenuWin/Next Button").
  engine::SceneObject& Find(std::string_view path) {
    engine::SceneObject* object = root;
    while (!path.empty()) {
      const size_t slash = path.find('/');
      const std::string_view name = path.substr(0, slash);
      object = object->FindChild(name);
      if (!object) throw std::runtime_error("no object " + std::string(name));
      path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return *object;
  }
  template <class T>
  T& Get(std::string_view path) {
    T* component = Find(path).GetComponent<T>();
    if (!component) throw std::runtime_error("no component at " + std::string(path));
    return *component;
  }

  HeldAds ads;
  engine::SceneObject* root = nullptr;

 private:
  template <class T>
  static T& Must(T* singleton) {
    if (!singleton) throw std::runtime_error("a scene singleton is missing");
    return *singleton;
  }
};

}  // namespace Orvane::testing
