// Template text as a content file may hold it: parsing, including nested templates that name
// themselves, and the check that builds a copy.

#include "platform/data/template_loader.h"
#include "tests/fuzz/fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::fuzz::FuzzContent content;
  content.Write("Templates/Fuzz", ".json", data, size);
  content.GetResources().Load<engine::Template>("Templates/Fuzz");
  return 0;
}
