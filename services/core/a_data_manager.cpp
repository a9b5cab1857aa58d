/*
 * Reads and writes typed preferences in the bound store, each under the key GetKey builds. A typed
 * read asks KindIsUsable first; an entry of another kind goes through KeepUnusable, which has the
 * store copy it aside and logs it, and the reader gets its default. Writes skip that check and
 * replace what is there. The static store pointer is shared by the whole class and is tested
 * before each use.
 */
#include "services/core/a_data_manager.h"

#include <utility>

#include "platform/scene/log.h"

namespace Orvane {

std::string ADataManager::GetKey(std::string_view key) {
  return std::string(_prefix) + std::string(key) + std::to_string(_version);
}

bool ADataManager::HasKey(std::string_view key) { return _store && _store->HasKey(GetKey(key)); }

void ADataManager::DeleteKey(std::string_view key) {
  if (_store) _store->DeleteKey(GetKey(key));
}

void ADataManager::DeleteAll(bool forceDeletion) {
  if (forceDeletion && _store) _store->DeleteAll();
}

void ADataManager::ForceSave() {
  if (_store) _store->Save();
}

// With no store, `report` runs inside this very call, so it must be callable and its caller ready
// for that.
void ADataManager::WhenSaved(std::function<void()> report) {
  if (_store) {
    _store->WhenSaved(std::move(report));
  } else {
    report();
  }
}

int ADataManager::GetInt(std::string_view key, int defaultValue) {
  if (!KindIsUsable(key, engine::PrefKind::Int)) return defaultValue;
  return _store ? _store->GetInt(GetKey(key), defaultValue) : defaultValue;
}

int ADataManager::GetIntAtLeast(std::string_view key, int defaultValue, int least) {
  const int value = GetInt(key, defaultValue);
  // The default may itself lie below `least`: with least 1, default 0 and no entry, 0 is returned
  // and nothing is set aside, while a stored 0 is.
  if (value >= least || !HasKey(key)) return value;
  KeepUnusable(key, GetKey(key) + " holds " + std::to_string(value) + ", below the least usable value " +
                        std::to_string(least));
  return defaultValue;
}

void ADataManager::SetInt(std::string_view key, int value) {
  if (_store) _store->SetInt(GetKey(key), value);
}

// A stored 2 reads as false even when the default is true, since the default serves only an absent
// or unusable entry.
bool ADataManager::GetBool(std::string_view key, bool defaultValue) { return GetInt(key, defaultValue ? 1 : 0) == 1; }

void ADataManager::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

float ADataManager::GetFloat(std::string_view key, float defaultValue) {
  if (!KindIsUsable(key, engine::PrefKind::Float)) return defaultValue;
  return _store ? _store->GetFloat(GetKey(key), defaultValue) : defaultValue;
}

void ADataManager::SetFloat(std::string_view key, float value) {
  if (_store) _store->SetFloat(GetKey(key), value);
}

std::string ADataManager::GetString(std::string_view key, std::string_view value) {
  if (!KindIsUsable(key, engine::PrefKind::String)) return std::string(value);
  return _store ? _store->GetString(GetKey(key), std::string(value)) : std::string(value);
}

void ADataManager::SetString(std::string_view key, std::string_view value) {
  if (_store) _store->SetString(GetKey(key), std::string(value));
}

// `what` chooses the route as well as the wording: exactly "stored value" sets the entry aside,
// other text is only logged.
void ADataManager::LogUnreadable(std::string_view key, std::string_view what, std::string_view error) {
  const std::string problem = "the " + std::string(what) + " of " + GetKey(key) + " cannot be read (" +
                              std::string(error) + ")";
  // A bad default is the program's fault; a bad stored value is data to keep.
  if (what == "stored value") return KeepUnusable(key, problem);
  engine::log::Error("[ADataManager] " + problem);
}

void ADataManager::KeepUnusable(std::string_view key, std::string_view problem) {
  // Said once: the copy then holds the value, and reading it again is not news.
  if (!_store || !_store->KeepAside(GetKey(key))) return;
  engine::log::Error("[ADataManager] " + std::string(problem) + "; kept as stored under " + GetKey(key) +
                     std::string(engine::kUnusableSuffix) + " and the default is used");
}

namespace {

std::string KindName(engine::PrefKind kind) {
  switch (kind) {
    case engine::PrefKind::Int: return "an integer";
    case engine::PrefKind::Float: return "a real number";
    case engine::PrefKind::String: return "text";
  }
  // Reached by a kind that has no case above.
  return "an unknown kind";
}

}  // namespace

bool ADataManager::KindIsUsable(std::string_view key, engine::PrefKind kind) {
  const std::optional<engine::PrefKind> held = _store ? _store->Kind(GetKey(key)) : std::nullopt;
  // No store and no entry both pass, leaving the caller's own read to supply the default.
  if (!held || *held == kind) return true;
  KeepUnusable(key, GetKey(key) + " holds " + KindName(*held) + ", not " + KindName(kind));
  return false;
}

}  // namespace Orvane
