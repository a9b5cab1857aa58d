#pragma once
// A services root with the data, vibration and sound managers over the repository's content,
// a null audio output whose plays are captured, and a haptics capture. The root is a small
// template of its own, so these tests do not depend on the other services folders; it names
// the same channel template as the shipped root.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/data/instantiate.h"
#include "platform/data/template_loader.h"
#include "platform/device/haptics.h"
#include "services/core/a_data_manager.h"
#include "services/core/ov_bootstrapper.h"
#include "services/core/ov_data_manager.h"
#include "services/core/ov_manager.h"
#include "services/feedback/feedback_services.h"
#include "services/feedback/sound_manager.h"
#include "services/feedback/vibration_manager.h"
#include "tests/support/test_world.h"

namespace Orvane::Velmora::testing {

inline constexpr const char* kRootTemplate = R"({
  "name": "OVManager",
  "components": [
    {"type": "OVManager", "ovConfig": "OVConfigData"},
    {"type": "OVDataManager"},
    {"type": "VibrationManager"},
    {"type": "SoundManager", "pfSoundElement": "Sounds/SoundElement"}
  ]
})";

// The fixture's managers are made in its constructor; a missing one is a broken setup.
template <class T>
T& Live(T* target) {
  if (!target) std::abort();
  return *target;
}

class FeedbackTest : public ::testing::Test {
 protected:
  FeedbackTest() {
    OVBootstrapper::RegisterTypes(world.GetResources());
    RegisterFeedbackServices();
    device = std::make_unique<engine::AudioDevice>(engine::AudioDeviceSettings{engine::AudioOutput::Null},
                                                   world.GetEngine().RealTime());
    device->SetCapture(&capture);
    scene().Services().Provide(*device);
    world.GetEngine().SetHaptics(haptics);
    ADataManager::UseStore(world.GetEngine().Prefs());

    engine::LoadErrors errors;
    const auto root = engine::ParseTemplate(world.GetResources(), "FeedbackRoot", kRootTemplate, errors);
    EXPECT_TRUE(errors.Empty()) << (errors.Empty() ? "" : errors.Lines().front());
    if (root) engine::Instantiate(scene(), *root);
    world.RunFrames(1);
    world.Logs().Clear();
  }
  // The scene outlives the fixture's device: it must stop finding it first.
  ~FeedbackTest() override { scene().Services().Withdraw<engine::AudioDevice>(); }

  engine::Scene& scene() { return world.GetScene(); }
  OVManager& root() { return Live(OVManager::instance()); }
  OVConfig& config() { return Live(root().ovConfig()); }
  OVDataManager& data() { return Live(root().dataManager().Get()); }
  SoundManager& sound() { return Live(root().soundManager().Get()); }
  VibrationManager& vibration() { return Live(root().vibrationManager().Get()); }

  // Error lines that read exactly `text`.
  int ErrorsExactly(const std::string& text) {
    int count = 0;
    for (const engine::LogLine& line : world.Logs().Lines()) {
      if (line.level == engine::LogLevel::Error && line.text == text) ++count;
    }
    return count;
  }

  // Declared first: the engine's scene holds on to it until it is gone.
  engine::HapticsCapture haptics;
  engine::testing::TestWorld world;
  engine::AudioCapture capture;
  std::unique_ptr<engine::AudioDevice> device;
};

}  // namespace Orvane::Velmora::testing
