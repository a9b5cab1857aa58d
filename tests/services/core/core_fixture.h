#pragma once
// Stand-ins for the analytics and attribution managers, which live in a folder above the core:
// they register with the root as the real ones do and record what the root and the services
// data tell them. Plus a way to bring up the services root from a template text, so that a test
// can put them in the root's copy.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/data/template_loader.h"
#include "services/core/base_manager.h"
#include "services/core/manager_ports.h"
#include "services/core/ov_bootstrapper.h"
#include "services/core/ov_manager.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace Orvane::Velmora {

class AnalyticsManager : public BaseManager, public AnalyticsLevelPort {
 public:
  static constexpr int kExecutionOrder = -15;
  struct Finished {
    bool win;
    std::string data;
  };

  void OnGameStarted(int level) override { started.push_back(level); }
  void OnGameFinished(bool win, const std::string& data) override { finished.push_back({win, data}); }

  std::vector<int> started;
  std::vector<Finished> finished;

 protected:
  void Awake() override { ovManager()->SetAnalyticsManager(engine::Ref<AnalyticsManager>(this)); }
};

class MmpManager : public BaseManager, public MmpEventPort {
 public:
  static constexpr int kExecutionOrder = -15;

  void SendEvent(const std::string& eventName) override { sent.push_back(eventName); }
  bool IsInit() const override { return isInit; }
  void Init() {
    OnMmpsInit.Invoke();
    isInit = true;
  }

  std::vector<std::string> sent;
  bool isInit = false;

 protected:
  void Awake() override { ovManager()->SetMmpManager(engine::Ref<MmpManager>(this)); }
};

namespace testing {

// The shipped root template with the two stand-ins added.
inline constexpr const char* kRootWithStandIns = R"({
  "name": "OVManager",
  "components": [
    {"type": "OVManager", "ovConfig": "OVConfigData"},
    {"type": "OVDataManager"},
    {"type": "PushNotificationManager"},
    {"type": "AnalyticsManager"},
    {"type": "MmpManager"}
  ]
})";

// A content root with the shipped configuration, a root template of the core's managers only
// (the shipped one also names managers of other folders, which this test does not link) and an
// empty game scene.
class CoreContent {
 public:
  CoreContent() {
    std::filesystem::copy_file(engine::testing::RepositoryContent() / "OVConfigData.json", dir_ / "OVConfigData.json");
    std::ofstream(dir_ / "OVManager.json") << R"({"name": "OVManager", "components": [
      {"type": "OVManager", "ovConfig": "OVConfigData"},
      {"type": "OVDataManager"},
      {"type": "PushNotificationManager"}]})";
    std::filesystem::create_directories(dir_ / "Scenes");
    std::ofstream(dir_ / "Scenes" / "Main.json") << R"({"name": "Main", "children": [{"name": "Ground"}]})";
  }
  const std::filesystem::path& Path() const { return dir_.Path(); }

 private:
  engine::testing::TempDir dir_;
};

// Registers the core and the stand-ins, copies the root into the scene and runs one frame, so
// that the root's first activation (the launch count) has run.
inline OVManager& BringUpRoot(engine::testing::TestWorld& world) {
  OVBootstrapper::RegisterTypes(world.GetResources());
  engine::ComponentTypes::Register<AnalyticsManager>("AnalyticsManager");
  engine::ComponentTypes::Register<MmpManager>("MmpManager");
  engine::LoadErrors errors;
  const auto root = engine::ParseTemplate(world.GetResources(), "TestRoot", kRootWithStandIns, errors);
  if (!root) throw std::runtime_error(errors.Lines().empty() ? "template" : errors.Lines().front());
  engine::Instantiate(world.GetScene(), *root);
  world.RunFrames(1);
  return *OVManager::instance();
}

}  // namespace testing
}  // namespace Orvane::Velmora
