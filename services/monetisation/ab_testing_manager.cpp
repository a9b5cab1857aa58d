/*
 * Settles the player's group once and then answers from memory. GetPlayerSample draws and stores a
 * group through the data manager if none is stored, then caches it in _sample, where a debug build
 * may replace it. IsPlayerSample adds a cache of answers by name. SetSample does the writing and
 * deleting of the stored group and empties both caches, so the next question reads the store
 * again.
 */
#include "services/monetisation/ab_testing_manager.h"

#include "platform/device/device_info.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "services/core/ov_config.h"
#include "services/core/ov_data_manager.h"
#include "services/core/ov_manager.h"
#include "services/monetisation/system_entropy.h"

namespace Orvane::Velmora {
namespace {

const OVConfig* Config() {
  const OVManager* root = BaseManager::ovManager();
  return root ? root->ovConfig() : nullptr;
}

OVDataManager* Data() {
  const OVManager* root = BaseManager::ovManager();
  return root ? root->dataManager().Get() : nullptr;
}

std::string Trim(const std::string& text) {
  const char* space = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::string VersionPrefix() {
  const OVConfig* config = Config();
  // Without a configuration the version counts as 0, which gives "0-".
  return std::to_string(config ? config->ABVersion : 0) + "-";
}

}  // namespace

void ABTestingManager::Awake() {
  if (OVManager* root = ovManager()) root->SetABTestingManager(engine::Ref<ABTestingManager>(this));
}

void ABTestingManager::Start() {
  const OVConfig* config = Config();
  if (config && config->ABDebugLog) engine::log::Info("[AB Testing] : " + GetPlayerSample());
}

std::string ABTestingManager::ConvertSample(const std::string& sample, bool allVersion) {
  const std::string trimmed = Trim(sample);
  return allVersion ? trimmed : VersionPrefix() + trimmed;
}

std::vector<std::string> ABTestingManager::GetABSamples() const {
  const OVConfig* config = Config();
  if (!config || config->ABSamples.empty()) return {};
  // Control takes the same version prefix as the rest: version 3 with samples "a" and "b" gives
  // "3-control", "3-a", "3-b".
  std::vector<std::string> samples{ConvertSample("control", false)};
  for (const std::string& sample : config->ABSamples) samples.push_back(ConvertSample(sample, false));
  return samples;
}

float ABTestingManager::GetABPercent() const {
  const size_t count = GetABSamples().size();
  return count == 0 ? 0.0f : 1.0f / static_cast<float>(count);
}

std::string ABTestingManager::SampleForDraw(double r) const {
  const std::vector<std::string> samples = GetABSamples();
  // In doubles: 1/3 as a float times 3 rounds below 1, which would leave the top of the range
  // in no group.
  const double share = samples.empty() ? 0.0 : 1.0 / static_cast<double>(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // The first upper bound above the draw wins. With three groups and r = 0.5, the bound 0.333
    // fails and 0.667 holds, so the second group is returned.
    if (r < share * static_cast<double>(i + 1)) return samples[i];
  }
  return {};
}

void ABTestingManager::GenerateSample() {
  if (IsSample()) return;
  SetSample(SampleForDraw(DrawUnitInterval()));
}

void ABTestingManager::SetSample(const std::optional<std::string>& sample) {
  OVDataManager* data = Data();
  if (!data) return;
  if (sample) {
    data->SetPlayerSample(*sample);
  } else if (data->HasPlayerSample()) {
    data->DeletePlayerSample();
  }
  // Both caches derive from the stored group, so they must go together; keeping _results would
  // leave old answers standing.
  _sample.reset();
  _results.clear();
}

std::optional<std::string> ABTestingManager::GetSample() const {
  const OVDataManager* data = Data();
  if (!data || !data->HasPlayerSample()) return std::nullopt;
  return data->GetPlayerSample();
}

bool ABTestingManager::IsSample() const { return GetSample().has_value(); }

std::string ABTestingManager::GetPlayerSample() {
  if (_sample) return *_sample;
  GenerateSample();
  // Reads back what was stored rather than the draw itself, so without a data manager the group is
  // "".
  _sample = GetSample().value_or("");
  const OVConfig* config = Config();
  const auto* device = GetScene().Services().Find<engine::DeviceInfo>();
  const bool debugBuild = device ? device->Build().debugBuild : engine::BuildFacts::Current().debugBuild;
  // Replaces only the cached text. The stored group is untouched and applies again once nothing is
  // forced. The version prefix is added here, so the configuration holds the bare name.
  if (debugBuild && config && !config->ABForcedSample.empty()) _sample = ConvertSample(config->ABForcedSample, false);
  return *_sample;
}

bool ABTestingManager::IsPlayerSample(const std::string& name) {
  const auto found = _results.find(name);
  if (found != _results.end()) return found->second;
  // The version is part of the comparison: a player stored as "2-b" is not in "b" once the
  // configured version is 3.
  const bool answer = GetPlayerSample() == ConvertSample(name, false);
  _results.emplace(name, answer);
  return answer;
}

bool ABTestingManager::IsPlayerSampleContains(const std::string& name) {
  const std::string sample = GetPlayerSample();
  // The dash belongs to the prefix, so version 1 does not accept a group such as "11-b".
  return sample.starts_with(VersionPrefix()) && sample.find(name) != std::string::npos;
}

}  // namespace Orvane::Velmora
