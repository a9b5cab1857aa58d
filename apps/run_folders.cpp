/*
 * Settles which folders a run uses and checks its scene and screenshot path against the file
 * system. An explicit option wins outright; only without one are the defaults tried. FindContent
 * and DefaultsForHelp walk the same candidate list, so the content folder the help shows is the
 * one a run without the option picks. Failed checks are logged here, so a caller only has to stop.
 */
#include "apps/run_folders.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/data/content.h"
#include "platform/scene/log.h"
#include "platform/window/preference_folder.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;

// In order of preference, since callers take the first that is a directory. An executable at
// /opt/x/bin/run gives /opt/x/bin/content, then /opt/x/share/orvane-runner/content, then the
// compiled-in path. That last one is added even when the link cannot be read, so the list is never
// empty and front() in FindContent has an element.
std::vector<fs::path> ContentCandidates() {
  std::vector<fs::path> candidates;
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    candidates.push_back(executable.parent_path() / "content");
    candidates.push_back(executable.parent_path().parent_path() / "share" / "orvane-runner" / "content");
  }
  candidates.emplace_back(ORVANE_SOURCE_CONTENT);
  return candidates;
}

}  // namespace

std::optional<fs::path> FindContent(const RunnerOptions& options) {
  if (!options.contentDir.empty()) {
    // A folder given by option is final: a wrong one fails instead of falling back to other
    // content.
    if (fs::is_directory(options.contentDir)) return fs::absolute(options.contentDir);
    engine::log::Error("content folder not found: " + options.contentDir);
    return std::nullopt;
  }
  for (const fs::path& candidate : ContentCandidates()) {
    if (fs::is_directory(candidate)) return candidate.lexically_normal();
  }
  engine::log::Error("content folder not found: looked in " + ContentCandidates().front().string() +
                     " and the installed share folder; give one with --content");
  return std::nullopt;
}

fs::path FindDataDir(const RunnerOptions& options) {
  if (!options.dataDir.empty()) return fs::absolute(options.dataDir);
  if (auto folder = engine::PreferenceFolder()) return *folder;
  engine::log::Warning("no preference folder on this system; saving in ./orvane-data");
  return fs::absolute("orvane-data");
}

bool SceneExists(const fs::path& content, const std::string& scene) {
  const engine::ContentFiles files(content);
  // "Scenes/A.json" is looked up in "Scenes"; a name without a slash, in the empty folder.
  const size_t slash = scene.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : scene.substr(0, slash);
  const std::vector<std::string> known = files.List(folder, ".json");
  if (std::find(known.begin(), known.end(), scene) != known.end()) return true;
  std::string names;
  for (const std::string& name : files.List("Scenes", ".json")) names += (names.empty() ? "" : ", ") + name;
  engine::log::Error("no scene " + scene + " in " + content.string() + "; the scenes are: " + names);
  return false;
}

bool ScreenshotWritable(const std::string& path) {
  // Made absolute first, because a bare "shot.png" has no parent folder to test.
  const fs::path folder = fs::absolute(path).parent_path();
  if (!fs::is_directory(folder)) {
    engine::log::Error("no screenshot can be written to " + path + ": the folder " + folder.string() +
                       " does not exist");
    return false;
  }
  if (access(folder.c_str(), W_OK) != 0) {
    engine::log::Error("no screenshot can be written to " + path + ": the folder " + folder.string() +
                       " is not writable (" + std::strerror(errno) + ")");
    return false;
  }
  return true;
}

RunnerDefaults DefaultsForHelp() {
  RunnerDefaults defaults;
  if (auto folder = engine::PreferenceFolder()) defaults.dataDir = folder->string();
  for (const fs::path& candidate : ContentCandidates()) {
    if (fs::is_directory(candidate)) {
      defaults.contentDir = candidate.lexically_normal().string();
      break;
    }
  }
  return defaults;
}

}  // namespace Orvane
