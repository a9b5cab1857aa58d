// The services configuration as a hand edit may leave it.

#include "services/core/ov_config.h"
#include "tests/fuzz/fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::fuzz::FuzzContent content;
  static const bool registered = (Orvane::Velmora::RegisterOVConfigLoader(content.GetResources()), true);
  (void)registered;
  content.Write(Orvane::Velmora::OVConfig::kResourcePath, ".json", data, size);
  Orvane::Velmora::OVConfig::Create(content.GetResources());
  return 0;
}
