#pragma once
// Where a run's files are: the content, the saved data, the scene and the screenshot, each
// found or checked before the game starts, so that a wrong path costs one line naming it.

#include <filesystem>
#include <optional>
#include <string>

#include "apps/runner_options.h"

namespace Orvane {

// The content folder: --content, or beside the executable (a build tree), the share folder of
// an installed package, then the source tree the executable was built from; logged when none.
std::optional<std::filesystem::path> FindContent(const RunnerOptions& options);
// --data-dir, or the user's preference folder.
std::filesystem::path FindDataDir(const RunnerOptions& options);
// False, with a line listing the scenes there are, when `scene` is not one of them.
bool SceneExists(const std::filesystem::path& content, const std::string& scene);
// False, with the reason, when no file can be written at `path`.
bool ScreenshotWritable(const std::string& path);
// The machine's defaults that --help shows: the preference folder and the content found.
RunnerDefaults DefaultsForHelp();

}  // namespace Orvane
