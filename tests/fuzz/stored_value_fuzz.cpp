// Stored text as a damaged or hand-edited save may hold it, read as each kind of value the
// game and the services keep as JSON.

#include <map>
#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "platform/scene/log.h"
#include "services/core/a_data_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto store = [] {
    engine::log::SetConsole(false);
    auto made = engine::PrefsStore::InMemory();
    Orvane::ADataManager::UseStore(made.get());
    return made;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  store->DeleteAll();
  store->SetString("VALUE1", text);
  Orvane::ADataManager::GetObject<std::vector<int>>("VALUE", "[]");
  Orvane::ADataManager::GetObject<std::map<std::string, double>>("VALUE", "{}");
  Orvane::ADataManager::GetDictionary<std::string, int>("VALUE", "[]");
  Orvane::ADataManager::GetArray<std::string>("VALUE", "[]");
  return 0;
}
