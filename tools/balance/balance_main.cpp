// The balance report's two halves: a play, which one process of the report runs and whose
// records come out on standard output, and the report, which reads the plays' outputs and writes
// the figures, the tables and the strips. tools/balance/balance_report.sh runs both.
//   orvane-balance play --content content --seed 7 --level 4 --skill new --one-level
//   orvane-balance report --content content --skill new --curve DIR --economy DIR --out DIR
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/scene/fnv1a.h"
#include "tools/balance/balance_figures.h"
#include "tools/balance/balance_play.h"
#include "tools/balance/death_strip.h"

namespace {

namespace fs = std::filesystem;
using namespace Orvane::Balance;

// Reads every file in the folder and keeps the lines that parse as records, passing over the rest.
// An empty path or one that is no folder gives no records, which is how a report without --economy
// works.
std::vector<Record> ReadRecords(const fs::path& folder) {
  std::vector<Record> records;
  if (folder.empty() || !fs::is_directory(folder)) return records;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  // The order in which a folder is listed is unspecified; sorting makes the same outputs give the
  // same report. Lines within a file keep their order, which Gather needs to tell a first try.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      if (std::optional<Record> record = ParseRecord(line)) records.push_back(std::move(*record));
    }
  }
  return records;
}

// The hash of each map file, as the content check computes it.
std::map<std::string, std::string> MapHashes(const fs::path& content) {
  std::map<std::string, std::string> hashes;
  for (const auto& entry : fs::directory_iterator(content / "Maps")) {
    if (entry.path().extension() != ".json") continue;
    // Binary mode, so the hash covers the file's bytes as they are, without any change of line
    // ends.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    engine::Fnv1a hash;
    hash.Add(text.str());
    // Sixteen hexadecimal digits and the closing zero.
    char hex[17];
    // Padded with zeros to a fixed width: 255 is written as 00000000000000ff.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash.Value()));
    // "Map3.json" is stored under "Map3", the name CurveJson looks up from the records.
    hashes[entry.path().stem().string()] = hex;
  }
  return hashes;
}

// Gathers the figures, then writes the JSON, the Markdown and one strip for each map. Returns the
// exit code of the process.
int WriteReport(const fs::path& content, const std::string& skill, const fs::path& curve, const fs::path& economy,
                const fs::path& out) {
  const Report report = Gather(skill, ReadRecords(curve), ReadRecords(economy));
  // Creates `out` as well, so this has to come before the files in it are opened.
  fs::create_directories(out / "strips");
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the next one is begun.
  std::ofstream(out / "curve.json", std::ios::binary | std::ios::trunc) << CurveJson(report, MapHashes(content)).dump(1) << "\n";
  std::ofstream(out / "report.md", std::ios::binary | std::ios::trunc) << Markdown(report);
  for (const MapFigures& figures : report.maps) {
    const fs::path file = out / "strips" / (figures.map + ".png");
    // The first strip that fails ends the run with 1; the JSON, the Markdown and the earlier
    // strips have been written by then.
    if (!WritePng(DrawStrip(figures), file)) {
      std::cerr << "cannot write " << file.string() << "\n";
      return 1;
    }
  }
  std::cout << "wrote " << (out / "report.md").string() << ", " << (out / "curve.json").string() << " and "
            << report.maps.size() << " strips\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Plays the game with the autoplayer over many seeds and maps, and reports how hard each map is."};
  // Exactly one of the two subcommands has to be given, so after parsing, not being the report
  // means being a play.
  app.require_subcommand(1);

  PlaySettings play;
  // Both subcommands share this variable. A play turns it into a Skill, while the report only
  // prints it as a label.
  std::string skill = "new";
  // 0 stands for "not given"; the option's range starts at 1, so it cannot be typed.
  int lossesBeforeSkip = 0;
  bool noVideos = false;
  CLI::App* playCommand = app.add_subcommand("play", "one play, its records on standard output");
  playCommand->add_option("--content", play.content, "content folder")->required();
  playCommand->add_option("--seed", play.seed, "seed of the run");
  playCommand->add_option("--level", play.level, "level the fresh saved game starts at")->check(CLI::Range(1, 1000));
  playCommand->add_option("--attempts", play.attempts, "attempts at most")->check(CLI::Range(1, 1000));
  playCommand->add_flag("--one-level", play.oneLevel, "stop once the first level is won or skipped");
  playCommand->add_option("--skill", skill, "exact, skilled, average or new");
  playCommand->add_flag("--no-videos", noVideos, "never ask for a rewarded video");
  playCommand->add_option("--losses-before-skip", lossesBeforeSkip,
                          "losses of a level before taking the skip (default: as soon as offered)")
      ->check(CLI::Range(1, 1000));

  fs::path content, curve, economy, out;
  CLI::App* reportCommand = app.add_subcommand("report", "the figures, tables and strips from the plays' outputs");
  reportCommand->add_option("--content", content, "content folder the plays played")->required();
  reportCommand->add_option("--skill", skill, "the skill the plays were played at");
  reportCommand->add_option("--curve", curve, "folder of the curve plays' outputs")->required();
  reportCommand->add_option("--economy", economy, "folder of the economy plays' outputs");
  reportCommand->add_option("--out", out, "folder the report is written to")->required();

  // Parsed from a vector (CLI11 wants it reversed): its argc/argv overload trips a false
  // null-dereference warning in GCC 12 at -O2.
  std::vector<std::string> reversed;
  // The program's name at index 0 is left out: "play --seed 7" becomes "7", "--seed", "play".
  for (int i = argc - 1; i > 0; --i) reversed.emplace_back(argv[i]);
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // A request for help comes through here too; exit prints what belongs to the error and gives
    // the matching code.
    return app.exit(error);
  }

  if (*reportCommand) return WriteReport(content, skill, curve, economy, out);
  // Checked after parsing and for a play only; an unknown name ends with 2, apart from the 1 of a
  // play that failed.
  const std::optional<Orvane::autoplay::Skill> chosen = Orvane::autoplay::SkillNamed(skill);
  if (!chosen) {
    std::cerr << "no skill \"" << skill << "\": exact, skilled, average or new\n";
    return 2;
  }
  play.skill = *chosen;
  play.videos = !noVideos;
  // PlaySettings keeps its own default unless the option was given.
  if (lossesBeforeSkip > 0) play.lossesBeforeSkip = lossesBeforeSkip;
  // Each record is printed as soon as the play reports it, so lines of attempts already finished
  // do not depend on how the play ends.
  const bool played = Play(play, [](const Record& record) { std::printf("%s\n", Line(record).c_str()); });
  std::fflush(stdout);
  return played ? 0 : 1;
}
