/*
 * Feeds a checked recording back into an engine. Load refuses one that does not fit;
 * SeedDataFolder and Utc come before the engine starts, Attach before its first request, and
 * NextFrame moves the replay on. Clock and entropy readings are handed out strictly in order,
 * while host input and HTTP replies wait for frame_ to reach their recorded frame. When readings
 * run out, the run goes on with real ones and Departs logs the first such case.
 */
#include "apps/recording/player.h"

#include <algorithm>
#include <random>

#include "apps/recording/content_hash.h"
#include "apps/recording/saved_data.h"
#include "platform/scene/entropy.h"
#include "platform/scene/log.h"

namespace Orvane {

class RunPlayer::RecordedUtc final : public engine::UtcClock {
 public:
  explicit RecordedUtc(RunPlayer& player) : player_(player) {}
  TimePoint Now() const override {
    std::vector<TapeReading>& readings = player_.tape_.utc;
    if (player_.nextUtc_ >= readings.size()) {
      player_.Departs("it reads the UTC clock more often than the recorded run");
      return engine::SystemUtcClock().Now();
    }
    // The tape holds nanoseconds; the explicit cast is needed where the clock's own duration is
    // coarser.
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::nanoseconds(readings[player_.nextUtc_++].value)));
  }

 private:
  RunPlayer& player_;
};

std::unique_ptr<RunPlayer> RunPlayer::Load(const std::filesystem::path& path, const std::string& version,
                                           const std::filesystem::path& content, std::string& problem) {
  TapeRead read = ReadTape(path);
  if (!read.tape) {
    problem = read.problem;
    return nullptr;
  }
  const TapeHeader& header = read.tape->header;
  if (header.version != version) {
    problem = "it was made by version " + header.version + ", this is " + version;
    return nullptr;
  }
  // Tested after the version, so the content folder is read and hashed only when the versions
  // agree.
  if (header.contentHash != ContentHash(content)) {
    problem = "it was made with other content than " + content.string();
    return nullptr;
  }
  // Names come from the tape and become paths in SeedDataFolder, so one outside the fixed list
  // stops the load before anything is written.
  for (const SavedFile& file : read.tape->files) {
    if (!IsSavedDataFile(file.name)) {
      problem = "it holds a file that is no saved data (" + file.name + ")";
      return nullptr;
    }
  }
  return std::unique_ptr<RunPlayer>(new RunPlayer(std::move(*read.tape)));
}

// The source set in Utc captures this player, so it has to go before the player does.
RunPlayer::~RunPlayer() { engine::entropy::SetSource({}); }

bool RunPlayer::SeedDataFolder(const std::filesystem::path& dataDir) const {
  return WriteSavedData(dataDir, tape_.files);
}

std::shared_ptr<engine::UtcClock> RunPlayer::Utc() {
  engine::entropy::SetSource([this]() -> uint32_t {
    if (nextEntropy_ >= tape_.entropy.size()) {
      Departs("it draws more entropy than the recorded run");
      return static_cast<uint32_t>(std::random_device{}());
    }
    return static_cast<uint32_t>(tape_.entropy[nextEntropy_++].value);
  });
  return std::make_shared<RecordedUtc>(*this);
}

void RunPlayer::Attach(engine::Engine& engine) {
  engine.Http().AnswerFrom(*this);
  engine::FrameStages& stages = engine.Driver().Stages();
  stages.platformEvents = [own = stages.platformEvents, this, &engine] {
    if (own) own();
    ApplyInput(engine);
  };
}

void RunPlayer::ApplyInput(engine::Engine& engine) {
  // Relies on the inputs being in frame order: with frame_ at 2 this applies what is left of
  // frames 1 and 2 and stops at the first input of frame 3. Input recorded at frame 0 goes in with
  // frame 1.
  while (nextInput_ < tape_.inputs.size() && tape_.inputs[nextInput_].frame <= frame_) {
    engine::ApplyHostInput(engine, tape_.inputs[nextInput_++].input);
  }
}

std::optional<double> RunPlayer::NextFrame() {
  if (frame_ >= tape_.frames.size()) return std::nullopt;
  // The first call returns frames[0] and sets frame_ to 1, the number the recorder gave that
  // frame.
  return tape_.frames[frame_++];
}

std::optional<engine::HttpReply> RunPlayer::Arrived(uint64_t index) {
  const auto found = std::find_if(tape_.replies.begin(), tape_.replies.end(),
                                  [&](const TapeReply& reply) { return reply.index == index; });
  // A request without a recorded reply stays unanswered for the whole replay.
  if (found == tape_.replies.end() || found->frame > frame_) return std::nullopt;
  return found->reply;
}

void RunPlayer::Departs(const std::string& what) {
  if (std::exchange(departed_, true)) return;
  engine::log::Warning("the replay departs from its recording at frame " + std::to_string(frame_) + ": " + what);
}

}  // namespace Orvane
