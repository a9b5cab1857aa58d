#pragma once
// Where the local SDKs write what they were told: one JSON object per line, appended to a
// file of the data folder and kept in memory for tests. A line looks like
//   {"name":"ad_impression","kind":"event","parameters":{"ad_source":"Local Network","value":0.0002},"time":"2024-05-01T10:00:00.123Z"}
// "kind" is "event" for the events the game reports and "call" for the SDK calls around them
// (start, consent ...), so a reader can take either. Parameters keep the order given.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/time/utc_clock.h"

namespace engine {

enum class JournalKind { Event, Call };

struct JournalEntry {
  JournalKind kind = JournalKind::Event;
  std::string name;
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  std::string time;  // UTC, ISO 8601 with milliseconds
};

class EventJournal {
 public:
  // Without a path the journal is kept in memory only. A file that cannot be opened costs
  // one warning naming it; the journal then goes on in memory. Lines are stamped by `utc`.
  EventJournal(std::filesystem::path file, const UtcClock& utc);

  void Record(JournalKind kind, std::string name,
              nlohmann::ordered_json parameters = nlohmann::ordered_json::object());

  const std::vector<JournalEntry>& Entries() const { return entries_; }
  // Entries of kind Event named `name`.
  int CountEvents(std::string_view name) const;
  const std::filesystem::path& File() const { return path_; }
  static nlohmann::ordered_json ToJson(const JournalEntry& entry);

 private:
  std::filesystem::path path_;
  const UtcClock& utc_;
  std::ofstream out_;
  std::vector<JournalEntry> entries_;
};

}  // namespace engine
