/*
 * Builds the local SDKs from one settings object, with the three journal-writing ones sharing a
 * single deferred queue, and advances them together each frame.
 */
#include "platform/sdk/local_sdks.h"

namespace engine {
namespace {

// Keeps an empty folder as an empty path, which means memory only. Joining would turn it into a
// bare file name in the working directory.
std::filesystem::path JournalIn(const std::filesystem::path& dataDir, const char* name) {
  return dataDir.empty() ? std::filesystem::path{} : dataDir / name;
}

}  // namespace

LocalSdks::LocalSdks(const LocalSdkSettings& settings, const UtcClock& utc)
    : adNetwork(settings.ads, headlessPresenter),
      bidder(settings.bidder),
      appAnalytics(JournalIn(settings.dataDir, "sdk_app_analytics.jsonl"), calls, utc),
      attribution(JournalIn(settings.dataDir, "sdk_attribution.jsonl"), calls, utc),
      social(JournalIn(settings.dataDir, "sdk_social.jsonl"), calls, utc) {}

void LocalSdks::Update(double realSeconds) {
  bidder.Update(realSeconds);
  headlessPresenter.Update(realSeconds);
  adNetwork.Update(realSeconds);
  calls.Update(realSeconds);
}

}  // namespace engine
