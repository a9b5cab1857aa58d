/*
 * Keeps a record of SDK events and calls in memory and, when a file could be opened, on disk too.
 * Record stamps each entry from the given clock, writes it as one line of JSON and then stores it
 * in memory, where CountEvents looks. The clock is held by reference and must outlive the journal.
 */
#include "platform/sdk/event_journal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/scene/log.h"

namespace engine {
namespace {

std::string IsoText(UtcClock::TimePoint now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Only the part below a second: 1500 ms past the epoch leaves 500 and the text
  // 1970-01-01T00:00:01.500Z.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

EventJournal::EventJournal(std::filesystem::path file, const UtcClock& utc) : path_(std::move(file)), utc_(utc) {
  if (path_.empty()) return;
  std::error_code ignored;
  // The error is dropped here because a missing folder makes the open below fail, and that is what
  // warns.
  std::filesystem::create_directories(path_.parent_path(), ignored);
  out_.open(path_, std::ios::app);
  if (!out_) log::Warning("SDK event journal " + path_.string() + " cannot be opened; events are kept in memory only");
}

nlohmann::ordered_json EventJournal::ToJson(const JournalEntry& entry) {
  nlohmann::ordered_json line;
  line["name"] = entry.name;
  line["kind"] = entry.kind == JournalKind::Event ? "event" : "call";
  line["parameters"] = entry.parameters;
  line["time"] = entry.time;
  return line;
}

void EventJournal::Record(JournalKind kind, std::string name, nlohmann::ordered_json parameters) {
  JournalEntry entry{kind, std::move(name), std::move(parameters), IsoText(utc_.Now())};
  // A failed write leaves the stream in an error state, so later entries go to memory only.
  if (out_.is_open() && out_) {
    // Replaced rather than thrown on: names and values come from game data and may hold bad UTF-8.
    out_ << ToJson(entry).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out_.flush();  // a line per event survives a crash right after it
  }
  // Moved last, since the line above is built from the entry.
  entries_.push_back(std::move(entry));
}

int EventJournal::CountEvents(std::string_view name) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const JournalEntry& entry) {
    return entry.kind == JournalKind::Event && entry.name == name;
  }));
}

}  // namespace engine
