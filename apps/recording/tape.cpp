/*
 * Writes a recording line by line and reads it back whole. Open writes the header and saved files,
 * the record methods append lines as the run goes, and Close adds the trailer; Line also passes
 * what it writes to the hash that the trailer carries. ReadTape goes the other way: the first
 * line, trailer and checksum are checked before ParseHeader and ParseRecord look at the contents.
 * The name tables are shared by both directions, but the word order is not, so a change to a
 * written line needs the matching change in its parser.
 */
#include "apps/recording/tape.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "apps/recording/base64.h"

namespace Orvane {
namespace {

// Written as the first line and compared whole, line break included, so a change here makes
// ReadTape refuse earlier recordings.
constexpr const char* kMagic = "orvane-tape 1";

using engine::HostInput;
using engine::HttpResult;
using engine::PointerPhase;
using Kind = HostInput::Kind;

// These names are the file's own words, used by both writer and parser; renaming one makes
// recordings that hold it unreadable.
constexpr std::array<std::pair<Kind, const char*>, 9> kKindNames{{{Kind::Pointer, "pointer"},
                                                                  {Kind::Wheel, "wheel"},
                                                                  {Kind::BackKey, "back"},
                                                                  {Kind::Text, "text"},
                                                                  {Kind::Enter, "enter"},
                                                                  {Kind::Backspace, "backspace"},
                                                                  {Kind::FocusLost, "focus-lost"},
                                                                  {Kind::FocusGained, "focus-gained"},
                                                                  {Kind::Close, "close"}}};
constexpr std::array<std::pair<PointerPhase, const char*>, 4> kPhaseNames{
    {{PointerPhase::Down, "down"}, {PointerPhase::Move, "move"}, {PointerPhase::Up, "up"}, {PointerPhase::Cancel, "cancel"}}};
constexpr std::array<std::pair<HttpResult, const char*>, 5> kResultNames{{{HttpResult::InProgress, "in-progress"},
                                                                          {HttpResult::Success, "success"},
                                                                          {HttpResult::ConnectionError, "connection-error"},
                                                                          {HttpResult::ProtocolError, "protocol-error"},
                                                                          {HttpResult::DataProcessingError, "data-error"}}};

// A value missing from the table is written as "?", which ValueNamed does not find, so the reader
// refuses that line.
template <class Value, size_t N>
const char* NameOf(const std::array<std::pair<Value, const char*>, N>& names, Value value) {
  for (const auto& [known, name] : names) {
    if (known == value) return name;
  }
  return "?";
}

template <class Value, size_t N>
std::optional<Value> ValueNamed(const std::array<std::pair<Value, const char*>, N>& names, std::string_view name) {
  for (const auto& [known, text] : names) {
    if (name == text) return known;
  }
  return std::nullopt;
}

// Hexadecimal keeps a finite value exact: 0.5 is written as 0x1p-1, and strtod in Real reads back
// the same number. A float widened to double here and narrowed again by the parser is unchanged
// too.
std::string Exact(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// Splits at each single space and keeps empty words, so a trailing space gives a last, empty word.
// Empty base64 fields rely on this to keep their place in the count. The result has at least one
// word, even for an empty line, so ParseRecord can read w[0] untested.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  while (start <= line.size()) {
    const size_t space = std::min(line.find(' ', start), line.size());
    words.push_back(line.substr(start, space - start));
    start = space + 1;
  }
  return words;
}

// Takes the whole word or nothing: "12x", an empty word, a value too large for Number and a minus
// sign on an unsigned type all give none.
template <class Number>
std::optional<Number> Whole(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// strtod needs a terminating zero, which a view into a longer line lacks; hence the copy.
std::optional<double> Real(std::string_view text) {
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

std::optional<bool> Flag(std::string_view text) {
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

// Reads one record into the tape; false when the line is not one.
bool ParseRecord(const std::vector<std::string_view>& w, Tape& tape) {
  const std::string_view type = w[0];
  if (type == "file" && w.size() == 3) {
    auto bytes = Base64Decode(w[2]);
    // The name must not be empty, but the bytes may be: an empty saved file is valid.
    if (!bytes || w[1].empty()) return false;
    tape.files.push_back({std::string(w[1]), std::move(*bytes)});
    return true;
  }
  if (type == "frame" && w.size() == 3) {
    const auto frame = Whole<uint64_t>(w[1]);
    const auto seconds = Real(w[2]);
    // Frames must run 1, 2, 3 without a gap, since a duration is later found by its position:
    // after two frames only frame 3 is accepted.
    if (!frame || !seconds || *frame != tape.frames.size() + 1) return false;
    tape.frames.push_back(*seconds);
    return true;
  }
  if (type == "input" && w.size() >= 3) {
    const auto frame = Whole<uint64_t>(w[1]);
    const auto kind = ValueNamed(kKindNames, w[2]);
    if (!frame || !kind) return false;
    // The branches below fill in the pointer, wheel and text fields; the other kinds carry no
    // data, so further words on their lines are refused.
    TapeInput input{*frame, HostInput::Of(*kind)};
    if (*kind == Kind::Pointer) {
      if (w.size() != 7) return false;
      const auto phase = ValueNamed(kPhaseNames, w[3]);
      const auto x = Real(w[4]);
      const auto y = Real(w[5]);
      const auto id = Whole<int>(w[6]);
      if (!phase || !x || !y || !id) return false;
      input.input.pointer = {*id, *phase, {static_cast<float>(*x), static_cast<float>(*y)}};
    } else if (*kind == Kind::Wheel) {
      if (w.size() != 7) return false;
      const auto x = Real(w[3]);
      const auto y = Real(w[4]);
      const auto across = Real(w[5]);
      const auto up = Real(w[6]);
      if (!x || !y || !across || !up) return false;
      input.input.wheel = {{static_cast<float>(*x), static_cast<float>(*y)},
                           {static_cast<float>(*across), static_cast<float>(*up)}};
    } else if (*kind == Kind::Text) {
      auto text = w.size() == 4 ? Base64Decode(w[3]) : std::nullopt;
      if (!text) return false;
      input.input.text = std::move(*text);
    } else if (w.size() != 3) {
      return false;
    }
    tape.inputs.push_back(std::move(input));
    return true;
  }
  // Both records share one shape. An entropy draw is 32 bits unsigned, so it fits int64_t and
  // comes back whole.
  if ((type == "utc" || type == "entropy") && w.size() == 3) {
    const auto frame = Whole<uint64_t>(w[1]);
    const auto value = Whole<int64_t>(w[2]);
    if (!frame || !value) return false;
    (type == "utc" ? tape.utc : tape.entropy).push_back({*frame, *value});
    return true;
  }
  // Body and error may both be empty: the line then ends in two spaces, which Words turns into two
  // empty words, and the count is still 7.
  if (type == "http" && w.size() == 7) {
    const auto frame = Whole<uint64_t>(w[1]);
    const auto index = Whole<uint64_t>(w[2]);
    const auto result = ValueNamed(kResultNames, w[3]);
    const auto status = Whole<int>(w[4]);
    auto body = Base64Decode(w[5]);
    auto error = Base64Decode(w[6]);
    if (!frame || !index || !result || !status || !body || !error) return false;
    tape.replies.push_back({*frame, *index, {*result, *status, std::move(*body), std::move(*error)}});
    return true;
  }
  return false;
}

// The header's four lines after the first; empty when they are sound, else what is wrong.
std::string ParseHeader(const std::vector<std::string>& lines, TapeHeader& header) {
  // Five lines are the magic line, which ReadTape has already compared, and the four parsed here.
  if (lines.size() < 5) return "its header is cut short";
  const auto version = Words(lines[1]);
  const auto content = Words(lines[2]);
  const auto seed = Words(lines[3]);
  const auto run = Words(lines[4]);
  // Sizes are tested first so that no index here or below runs past the end. The run line has 13
  // words: "run" and six pairs, with labels at odd places and values at even ones.
  if (version.size() != 2 || version[0] != "version" || content.size() != 2 || content[0] != "content" ||
      seed.size() != 2 || seed[0] != "seed" || run.size() != 13 || run[0] != "run") {
    return "its header is damaged";
  }
  header.version = version[1];
  header.contentHash = content[1];
  if (seed[1] != "none") {
    header.run.seed = Whole<uint64_t>(seed[1]);
    if (!header.run.seed) return "its seed is damaged";
  }
  const auto autoplay = Flag(run[2]);
  const auto levels = Whole<int>(run[4]);
  const auto developer = Flag(run[12]);
  if (run[1] != "autoplay" || run[3] != "levels" || run[5] != "frames" || run[7] != "scene" ||
      run[9] != "services" || run[11] != "developer" || !autoplay || !levels || !developer) {
    return "its run line is damaged";
  }
  header.run.autoplay = *autoplay;
  header.run.levels = *levels;
  header.run.developerBuild = *developer;
  if (run[6] != "none") {
    header.run.frames = Whole<uint64_t>(run[6]);
    if (!header.run.frames) return "its run line is damaged";
  }
  // An empty scene also comes back, as the empty word between two spaces.
  header.run.scene = run[8];
  header.run.servicesUrl = run[10] == "-" ? std::string() : std::string(run[10]);
  return {};
}

}  // namespace

std::optional<TapeWriter> TapeWriter::Open(const std::filesystem::path& path, const TapeHeader& header,
                                           const std::vector<SavedFile>& files, std::string& problem) {
  TapeWriter writer;
  writer.out_.open(path, std::ios::binary | std::ios::trunc);
  if (!writer.out_) {
    problem = "the recording " + path.string() + " cannot be written";
    return std::nullopt;
  }
  const TapeRun& run = header.run;
  // The order of these five lines is fixed: ParseHeader finds them by index.
  writer.Line(kMagic);
  writer.Line("version " + header.version);
  writer.Line("content " + header.contentHash);
  writer.Line("seed " + (run.seed ? std::to_string(*run.seed) : std::string("none")));
  writer.Line("run autoplay " + std::to_string(run.autoplay) + " levels " + std::to_string(run.levels) +
              " frames " + (run.frames ? std::to_string(*run.frames) : std::string("none")) + " scene " + run.scene +
              " services " + (run.servicesUrl.empty() ? std::string("-") : run.servicesUrl) + " developer " +
              std::to_string(run.developerBuild));
  for (const SavedFile& file : files) writer.Line("file " + file.name + " " + Base64Encode(file.bytes));
  writer.out_.flush();
  return writer;
}

void TapeWriter::Line(const std::string& line) {
  // The hash has to see the same bytes as the file, line break included, or ReadTape would refuse
  // the recording.
  const std::string withEnd = line + "\n";
  out_ << withEnd;
  hash_.Update(withEnd);
}

void TapeWriter::Frame(uint64_t frame, double seconds) {
  // The previous frame's records are complete: what a crash leaves is all but the frame it hit.
  out_.flush();
  Line("frame " + std::to_string(frame) + " " + Exact(seconds));
}

void TapeWriter::Input(uint64_t frame, const HostInput& input) {
  // The word order is the one ParseRecord expects; a pointer line has seven words, its id last.
  std::string line = "input " + std::to_string(frame) + " " + NameOf(kKindNames, input.kind);
  if (input.kind == Kind::Pointer) {
    line += std::string(" ") + NameOf(kPhaseNames, input.pointer.phase) + " " + Exact(input.pointer.position.x) + " " +
            Exact(input.pointer.position.y) + " " + std::to_string(input.pointer.pointerId);
  } else if (input.kind == Kind::Wheel) {
    line += " " + Exact(input.wheel.position.x) + " " + Exact(input.wheel.position.y) + " " +
            Exact(input.wheel.notches.x) + " " + Exact(input.wheel.notches.y);
  } else if (input.kind == Kind::Text) {
    line += " " + Base64Encode(input.text);
  }
  Line(line);
}

void TapeWriter::Utc(uint64_t frame, int64_t nanoseconds) {
  Line("utc " + std::to_string(frame) + " " + std::to_string(nanoseconds));
}

void TapeWriter::Entropy(uint64_t frame, uint32_t value) {
  Line("entropy " + std::to_string(frame) + " " + std::to_string(value));
}

void TapeWriter::Reply(uint64_t frame, uint64_t index, const engine::HttpReply& reply) {
  Line("http " + std::to_string(frame) + " " + std::to_string(index) + " " + NameOf(kResultNames, reply.result) + " " +
       std::to_string(reply.status) + " " + Base64Encode(reply.body) + " " + Base64Encode(reply.error));
}

bool TapeWriter::Close(uint64_t frames) {
  // Goes to out_ directly, because the hash covers only what comes before the trailer. FinishHex
  // spends hash_, so nothing can be recorded after this.
  out_ << "end frames " << frames << " sha256 " << hash_.FinishHex() << "\n";
  out_.close();
  // An earlier failed write leaves the stream failed, and close() marks a failed last flush, so
  // one test here covers the whole run.
  return !out_.fail();
}

TapeRead ReadTape(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, "it cannot be read"};
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string bytes = whole.str();
  // With position 0, rfind can match only at the start, so this tests the prefix. Passing it also
  // means bytes holds at least the magic line, so the subtractions below cannot wrap.
  if (bytes.rfind(std::string(kMagic) + "\n", 0) != 0) return {std::nullopt, "it is not a recording of this game"};

  // The trailer is the last line; everything before it is what its hash covers.
  if (bytes.empty() || bytes.back() != '\n') return {std::nullopt, "it is cut short (no end line)"};
  // Starting at size - 2 steps over the final line break, so this finds the one before the
  // trailer. If there is no other, npos + 1 wraps to 0 and the word check below refuses the file.
  const size_t trailerStart = bytes.rfind('\n', bytes.size() - 2) + 1;
  const auto trailer = Words(std::string_view(bytes).substr(trailerStart, bytes.size() - 1 - trailerStart));
  if (trailer.size() != 5 || trailer[0] != "end" || trailer[1] != "frames" || trailer[3] != "sha256") {
    return {std::nullopt, "it is cut short (no end line)"};
  }
  if (Sha256Hex(std::string_view(bytes).substr(0, trailerStart)) != trailer[4]) {
    return {std::nullopt, "it is damaged (its checksum does not match)"};
  }

  std::vector<std::string> lines;
  std::istringstream body(bytes.substr(0, trailerStart));
  for (std::string line; std::getline(body, line);) lines.push_back(line);
  Tape tape;
  if (std::string problem = ParseHeader(lines, tape.header); !problem.empty()) return {std::nullopt, problem};
  // Records start at lines[5], the file's sixth line; i + 1 is the number counted from one.
  for (size_t i = 5; i < lines.size(); ++i) {
    if (!ParseRecord(Words(lines[i]), tape)) return {std::nullopt, "line " + std::to_string(i + 1) + " is damaged"};
  }
  // A trailer count that is not a number gives none, which differs from every frame count and is
  // refused too.
  if (Whole<uint64_t>(trailer[2]) != tape.frames.size()) return {std::nullopt, "its frame count does not match"};
  return {std::move(tape), {}};
}

}  // namespace Orvane
