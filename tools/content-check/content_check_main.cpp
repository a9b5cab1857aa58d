// Checks the content folder: orvane-content-check content
#include <iostream>

#include "tools/content-check/content_check.h"

// Prints each problem as path and message, then a closing line, and exits with 0 for no problems,
// 1 for some and 2 for a wrong command line.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: orvane-content-check CONTENT_ROOT\n";
    return 2;
  }
  const auto problems = Orvane::ContentCheck::CheckContent(argv[1]);
  for (const auto& problem : problems) std::cout << problem.path << ": " << problem.message << "\n";
  std::cout << (problems.empty() ? "content is sound\n" : std::to_string(problems.size()) + " problems\n");
  return problems.empty() ? 0 : 1;
}
