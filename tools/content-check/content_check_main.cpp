// Checks the content folder, and with the balance report's figures its difficulty curve:
//   orvane-content-check content [tools/balance/curve-new.json]
#include <fstream>
#include <iostream>

#include "tools/content-check/content_check.h"
#include "tools/content-check/difficulty_curve.h"

// Exits with 0 when nothing was found, 1 when there are problems and 2 for wrong arguments or
// unreadable figures, so a script can tell them apart.
int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: orvane-content-check CONTENT_ROOT [CURVE_FIGURES]\n";
    return 2;
  }
  auto problems = Orvane::ContentCheck::CheckContent(argv[1]);
  if (argc == 3) {
    std::ifstream in(argv[2]);
    // With exceptions turned off, malformed JSON gives a discarded value, which is tested below
    // together with the stream. Failing here ends the run before the content's problems are
    // printed.
    const nlohmann::json figures = nlohmann::json::parse(in, nullptr, false);
    if (!in || figures.is_discarded()) {
      std::cerr << "cannot read the figures " << argv[2] << "\n";
      return 2;
    }
    for (auto& problem : Orvane::ContentCheck::CheckCurve(argv[1], figures)) problems.push_back(std::move(problem));
  }
  for (const auto& problem : problems) std::cout << problem.path << ": " << problem.message << "\n";
  std::cout << (problems.empty() ? "content is sound\n" : std::to_string(problems.size()) + " problems\n");
  return problems.empty() ? 0 : 1;
}
