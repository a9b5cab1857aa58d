#pragma once
// Places the player in an A/B group once per installation: "<ABVersion>-control" or
// "<ABVersion>-<sample>" for each configured sample, each equally likely, drawn from system
// entropy and stored, so the group holds across launches. With no samples configured the
// group is "". A debug build may force a sample from the configuration.
//
//   if (auto ab = root->abTestingManager(); ab && ab->IsPlayerSample("b")) ...

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/core/base_manager.h"

namespace Orvane::Velmora {

class ABTestingManager : public BaseManager {
 public:
  static constexpr int kExecutionOrder = -15;

  std::string GetPlayerSample();
  // True when the player's group is `name` of the current version ("b" for "3-b").
  bool IsPlayerSample(const std::string& name);
  // True when the player's group is of the current version and contains `name`.
  bool IsPlayerSampleContains(const std::string& name);
  // `sample` trimmed; unless `allVersion`, prefixed with the configured version and "-".
  static std::string ConvertSample(const std::string& sample, bool allVersion);

  // The groups in draw order: control first, then each configured sample; empty without samples.
  std::vector<std::string> GetABSamples() const;
  float GetABPercent() const;
  // The group for a draw `r` in [0, 1): "" when no group is configured.
  std::string SampleForDraw(double r) const;
  // Null stored nothing; a stored sample is deleted. The debug window's way to change groups.
  void SetSample(const std::optional<std::string>& sample);

  void Describe(auto&) {}

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::optional<std::string> GetSample() const;
  bool IsSample() const;
  // Draws and stores a group unless one is stored.
  void GenerateSample();

  std::map<std::string, bool> _results;
  std::optional<std::string> _sample;
};

}  // namespace Orvane::Velmora
