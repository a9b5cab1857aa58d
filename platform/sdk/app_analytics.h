#pragma once
// The app-analytics port: named events with named parameters, and the SDK's start-up
// (an asynchronous dependency check, then data collection on). Callbacks run on the main
// thread from the SDK's per-frame update.
//
// Backends: LocalAppAnalytics (built in: a JSON-lines journal in the data folder).

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;
};

enum class DependencyStatus { Available, Unavailable };

class AppAnalytics {
 public:
  virtual ~AppAnalytics() = default;
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void SetCollectionEnabled(bool enabled) = 0;
  // Parameters are kept in the order given.
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {}) = 0;
};

}  // namespace engine
