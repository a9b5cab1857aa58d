// The random table checked by a program of its own, for a standard library the test suite is not
// built against (GoogleTest is compiled for one library only).

#include <cstdio>

#include "tests/platform/scene/random_table.h"

int main() {
  const std::vector<std::string> mismatches = engine::testing::RandomTableMismatches();
  for (const std::string& mismatch : mismatches) std::printf("%s\n", mismatch.c_str());
  if (!mismatches.empty()) return 1;
  std::printf("every draw is the table's\n");
  return 0;
}
