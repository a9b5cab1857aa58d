#pragma once
// A recorded run, and its file: one record a line, in the order things happened.
//
//   orvane-tape 1
//   version 0.1.0
//   content SHA256             of the content folder (content_hash.h)
//   seed N | none
//   run autoplay 0|1 levels N frames N|none scene PATH services URL|- developer 0|1
//   file NAME BASE64           a saved file as it was before the engine opened it
//   frame N SECONDS            frame N (from 1) ran with this real duration
//   input N KIND ...           host input applied in frame N (pointer PHASE X Y ID, back,
//                              text BASE64, enter, backspace, focus-lost, focus-gained, close)
//   utc N NANOSECONDS          a reading of the UTC clock, in frame N (0: before the first)
//   entropy N VALUE            a draw of the system's entropy
//   http N INDEX RESULT STATUS BASE64-BODY BASE64-ERROR   request INDEX finished at frame N
//   end frames N sha256 HEX    over every byte before this line
//
// Numbers that must come back exactly (durations, positions) are C hexadecimal floats. The
// trailer is written last, so a recording cut short by a crash or a copy has none and is
// refused, as is one whose bytes changed.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "apps/recording/sha256.h"
#include "platform/app/host_input.h"
#include "platform/http/http_client.h"

namespace Orvane {

// What a replay needs of the recorded run's command line to start the same game.
struct TapeRun {
  std::optional<uint64_t> seed;
  bool autoplay = false;
  int levels = 10;
  std::optional<uint64_t> frames;
  std::string scene;
  std::string servicesUrl;  // empty: the configured one
  bool developerBuild = false;
};

struct TapeHeader {
  std::string version;
  std::string contentHash;
  TapeRun run;
};

struct SavedFile {
  std::string name;  // in the data folder
  std::string bytes;
};

struct TapeInput {
  uint64_t frame = 0;
  engine::HostInput input;
};

struct TapeReading {
  uint64_t frame = 0;
  int64_t value = 0;  // nanoseconds since the epoch, or an entropy draw
};

struct TapeReply {
  uint64_t frame = 0;
  uint64_t index = 0;
  engine::HttpReply reply;
};

struct Tape {
  TapeHeader header;
  std::vector<SavedFile> files;
  std::vector<double> frames;  // frame N's duration at N - 1
  std::vector<TapeInput> inputs;
  std::vector<TapeReading> utc;
  std::vector<TapeReading> entropy;
  std::vector<TapeReply> replies;
};

// Writes a recording as the run goes; each frame's records reach the file by the next frame.
class TapeWriter {
 public:
  // None, with `problem` saying why, when the file cannot be written.
  static std::optional<TapeWriter> Open(const std::filesystem::path& path, const TapeHeader& header,
                                        const std::vector<SavedFile>& files, std::string& problem);

  void Frame(uint64_t frame, double seconds);
  void Input(uint64_t frame, const engine::HostInput& input);
  void Utc(uint64_t frame, int64_t nanoseconds);
  void Entropy(uint64_t frame, uint32_t value);
  void Reply(uint64_t frame, uint64_t index, const engine::HttpReply& reply);
  // The trailer; false when the file could not be written in full.
  bool Close(uint64_t frames);

 private:
  TapeWriter() = default;
  void Line(const std::string& line);

  std::ofstream out_;
  Sha256 hash_;
};

struct TapeRead {
  std::optional<Tape> tape;
  std::string problem;  // why there is none, in a few words
};

TapeRead ReadTape(const std::filesystem::path& path);

}  // namespace Orvane
