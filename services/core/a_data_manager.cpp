#include "services/core/a_data_manager.h"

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

int ADataManager::GetInt(std::string_view key, int defaultValue) {
  return _store ? _store->GetInt(GetKey(key), defaultValue) : defaultValue;
}

void ADataManager::SetInt(std::string_view key, int value) {
  if (_store) _store->SetInt(GetKey(key), value);
}

bool ADataManager::GetBool(std::string_view key, bool defaultValue) { return GetInt(key, defaultValue ? 1 : 0) == 1; }

void ADataManager::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

float ADataManager::GetFloat(std::string_view key, float defaultValue) {
  return _store ? _store->GetFloat(GetKey(key), defaultValue) : defaultValue;
}

void ADataManager::SetFloat(std::string_view key, float value) {
  if (_store) _store->SetFloat(GetKey(key), value);
}

std::string ADataManager::GetString(std::string_view key, std::string_view value) {
  return _store ? _store->GetString(GetKey(key), std::string(value)) : std::string(value);
}

void ADataManager::SetString(std::string_view key, std::string_view value) {
  if (_store) _store->SetString(GetKey(key), std::string(value));
}

void ADataManager::LogUnreadable(std::string_view key, std::string_view what, std::string_view error) {
  engine::log::Error("[ADataManager] the " + std::string(what) + " of " + GetKey(key) + " cannot be read (" +
                     std::string(error) + ")");
}

}  // namespace Orvane
