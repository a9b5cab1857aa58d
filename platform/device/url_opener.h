#pragma once
// Opening a web page in the system browser. Only http and https URLs go out, and they go as
// one argument of an argument vector (xdg-open on the desktop), never through a shell, so a
// URL from data cannot run commands. The launcher is injectable: tests record the vector
// instead of starting a browser. Every launch attempt is kept in Opened().

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Starts a program from an argument vector (argv[0] is looked up in PATH); false when it
// could not be started.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// Spawns the program without waiting for it; children that have ended are reaped on the
// next launch.
ProgramLauncher SpawnLauncher();

struct UrlOpenerSettings {
  // The store's web page for an application, to which "?id=<app id>" is added; the host sets
  // it for its target store. Empty: store pages are not opened (a warning each time).
  std::string storePageBase;
  std::string browserCommand = "xdg-open";
};

struct OpenedUrl {
  std::string url;
  std::vector<std::string> argv;
  bool launched = false;
};

class UrlOpener {
 public:
  explicit UrlOpener(UrlOpenerSettings settings = {}, ProgramLauncher launcher = SpawnLauncher());

  // True when the browser was started. Anything but an http(s) URL with a host, or with
  // spaces or control characters, is refused with a warning naming it.
  bool OpenUrl(std::string_view url);
  // The store's page of the application `appIdentifier`.
  bool OpenStorePage(std::string_view appIdentifier);

  const std::vector<OpenedUrl>& Opened() const { return opened_; }

 private:
  UrlOpenerSettings settings_;
  ProgramLauncher launcher_;
  std::vector<OpenedUrl> opened_;
};

bool IsWebUrl(std::string_view url);

}  // namespace engine
