// A translation table as a translator's edit may leave it.

#include "services/ui/i18n_table.h"
#include "tests/fuzz/fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::fuzz::FuzzContent content;
  content.Write("I18n/FR", ".json", data, size);
  Orvane::Velmora::LoadI18nTable(content.GetResources(), "I18n/FR");
  return 0;
}
