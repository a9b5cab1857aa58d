#pragma once
// The one gateway to the preference store for the game and the services. A logical key k is
// stored as _prefix + k + _version ("LEVEL" -> "LEVEL1"); booleans are integers (true only
// when exactly 1); records, lists and dictionaries are compact JSON text, members in
// declaration order (types give nlohmann to_json/from_json, enumerations as their numbers).
// Earlier versions of the game wrote these forms, so they must not change.
//
// A stored value the caller cannot use (another kind, out of range, or text that is not valid
// JSON for the type: a damaged or hand-edited store) is copied aside as stored (the store's
// KeepAside) with one log line, and the default is used instead of an exception in the middle
// of the game; the copy outlives whatever later overwrites the entry. Declare records
// with OV_JSON_RECORD (json_record.h) to keep their member order.
//
// The store is bound by the services bootstrap; with none (no store could be opened), reads
// give their defaults and writes are dropped.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data/json_text.h"
#include "platform/prefs/prefs_store.h"
#include "services/core/json_record.h"

namespace Orvane {

class ADataManager {
 public:
  ADataManager() = delete;

  // The store every operation goes to; the caller keeps it alive until it unbinds (null).
  static void UseStore(engine::PrefsStore* store) { _store = store; }
  static engine::PrefsStore* Store() { return _store; }

  static std::string GetKey(std::string_view key);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  // Wipes the whole store, entries of other writers included; only when forced.
  static void DeleteAll(bool forceDeletion);
  // Waits until every write so far is in the file: for tools and a clean exit, never a frame.
  static void ForceSave();
  // Calls `report` at a later frame's start, once every write so far is in the file (or was
  // refused, which the store logs); at once with no store, where nothing is kept to wait for.
  static void WhenSaved(std::function<void()> report);
  // The writes made while the result lives reach the file in one commit, all of them or none
  // (the store's Transaction); one made while another lives joins it.
  [[nodiscard]] static engine::PrefsStore::Transaction SaveTogether() {
    return engine::PrefsStore::Transaction(_store);
  }

  static int GetInt(std::string_view key, int defaultValue = 0);
  // A stored integer below `least` is unusable like one of another kind.
  static int GetIntAtLeast(std::string_view key, int defaultValue, int least);
  static void SetInt(std::string_view key, int value);
  static bool GetBool(std::string_view key, bool defaultValue = false);
  static void SetBool(std::string_view key, bool value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view value = {});
  static void SetString(std::string_view key, std::string_view value);

  // `value` is the default as JSON text, parsed like a stored one. When neither the stored
  // text nor the default parses as T, the result is T{}.
  template <class T>
  static T GetObject(std::string_view key, std::string_view value);
  template <class T>
  static void SetObject(std::string_view key, const T& value) {
    SetString(key, ToJsonText(value));
  }

  template <class T>
  static std::vector<T> GetArray(std::string_view key, std::string_view value) {
    return GetObject<std::vector<T>>(key, value);
  }
  template <class T>
  static void SetArray(std::string_view key, const std::vector<T>& value) {
    SetObject(key, value);
  }

  // Stored as [{"Item1": key, "Item2": value}, ...] in the map's order. A key that occurs
  // twice in the stored text makes it unreadable (logged, default).
  template <class K, class V>
  static std::map<K, V> GetDictionary(std::string_view key, std::string_view value);
  template <class Map>
  static void SetDictionary(std::string_view key, const Map& value);

 private:
  // Parses `text` as T; on failure logs why (naming the stored key) and gives nothing.
  template <class T>
  static std::optional<T> Parse(std::string_view key, std::string_view text, std::string_view what);
  template <class K, class V>
  static std::optional<std::map<K, V>> ParsePairs(std::string_view key, std::string_view text, std::string_view what);
  static void LogUnreadable(std::string_view key, std::string_view what, std::string_view error);

 public:
  // Sets the stored value of `key` aside (once) with a line naming `problem`; for callers that
  // judge a value unusable by rules of their own.
  static void KeepUnusable(std::string_view key, std::string_view problem);

 private:
  // Whether the entry under `key` is of `kind` or absent; an entry of another kind is kept aside.
  static bool KindIsUsable(std::string_view key, engine::PrefKind kind);

  static constexpr int _version = 1;
  static constexpr std::string_view _prefix = "";
  static inline engine::PrefsStore* _store = nullptr;
};

template <class T>
std::optional<T> ADataManager::Parse(std::string_view key, std::string_view text, std::string_view what) {
  // Read as nlohmann::json: member order does not matter here, and it serves records declared
  // with either macro.
  engine::JsonError syntax;
  const std::optional<nlohmann::json> json = engine::ParseJsonText(text, syntax);
  if (!json) {
    LogUnreadable(key, what, syntax.Where() + ": " + syntax.message);
    return std::nullopt;
  }
  try {
    return json->get<T>();
  } catch (const nlohmann::json::exception& error) {
    LogUnreadable(key, what, error.what());
    return std::nullopt;
  }
}

template <class T>
T ADataManager::GetObject(std::string_view key, std::string_view value) {
  if (HasKey(key)) {
    if (auto stored = Parse<T>(key, GetString(key), "stored value")) return std::move(*stored);
  }
  if (auto fallback = Parse<T>(key, value, "default")) return std::move(*fallback);
  return T{};
}

template <class K, class V>
std::optional<std::map<K, V>> ADataManager::ParsePairs(std::string_view key, std::string_view text,
                                                       std::string_view what) {
  auto pairs = Parse<nlohmann::json>(key, text, what);
  if (!pairs) return std::nullopt;
  if (!pairs->is_array()) {
    LogUnreadable(key, what, "not an array of pairs");
    return std::nullopt;
  }
  try {
    std::map<K, V> result;
    for (const auto& pair : *pairs) {
      if (!result.emplace(pair.at("Item1").get<K>(), pair.at("Item2").get<V>()).second) {
        LogUnreadable(key, what, "a key occurs twice");
        return std::nullopt;
      }
    }
    return result;
  } catch (const nlohmann::json::exception& error) {
    LogUnreadable(key, what, error.what());
    return std::nullopt;
  }
}

template <class K, class V>
std::map<K, V> ADataManager::GetDictionary(std::string_view key, std::string_view value) {
  if (HasKey(key)) {
    if (auto stored = ParsePairs<K, V>(key, GetString(key), "stored value")) return std::move(*stored);
  }
  if (auto fallback = ParsePairs<K, V>(key, value, "default")) return std::move(*fallback);
  return {};
}

template <class Map>
void ADataManager::SetDictionary(std::string_view key, const Map& value) {
  nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
  for (const auto& [itemKey, itemValue] : value) {
    nlohmann::ordered_json pair;
    pair["Item1"] = itemKey;
    pair["Item2"] = itemValue;
    pairs.push_back(std::move(pair));
  }
  SetString(key, ToJsonText(pairs));
}

}  // namespace Orvane
