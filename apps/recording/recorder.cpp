/*
 * Writes down what reaches the engine from outside, stamping each record with the current frame_.
 * Open comes first, then Utc and Attach, and Close at the end for the trailer. The clock, the
 * entropy observer and the Attach callbacks all point back at the recorder, so it has to outlive
 * their use.
 */
#include "apps/recording/recorder.h"

#include "platform/scene/entropy.h"
#include "platform/scene/log.h"

namespace Orvane {

class RunRecorder::RecordingUtc final : public engine::UtcClock {
 public:
  explicit RecordingUtc(RunRecorder& recorder) : recorder_(recorder) {}
  TimePoint Now() const override {
    const TimePoint now = machine_.Now();
    recorder_.tape_.Utc(recorder_.frame_,
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count());
    return now;
  }

 private:
  RunRecorder& recorder_;
  engine::SystemUtcClock machine_;
};

std::unique_ptr<RunRecorder> RunRecorder::Open(const std::filesystem::path& path, const TapeHeader& header,
                                               const std::vector<SavedFile>& files, std::string& problem) {
  auto tape = TapeWriter::Open(path, header, files, problem);
  if (!tape) return nullptr;
  std::unique_ptr<RunRecorder> recorder(new RunRecorder(std::move(*tape)));
  // The raw pointer stays valid when the unique_ptr is moved, since the recorder itself stays in
  // one place on the heap.
  engine::entropy::SetObserver([self = recorder.get()](uint32_t value) { self->tape_.Entropy(self->frame_, value); });
  return recorder;
}

// Covers a recorder dropped without Close, whose observer would otherwise keep a dangling pointer.
RunRecorder::~RunRecorder() { engine::entropy::SetObserver({}); }

std::shared_ptr<engine::UtcClock> RunRecorder::Utc() { return std::make_shared<RecordingUtc>(*this); }

void RunRecorder::Attach(engine::Engine& engine) {
  // frame_ is raised before the record is written, so the first frame is 1 and 0 marks what came
  // before it.
  engine.Driver().Stages().frameStart = [this](double seconds) { tape_.Frame(++frame_, seconds); };
  engine.SetHostInputTap([this](const engine::HostInput& input) { tape_.Input(frame_, input); });
  engine.Http().SetObserver([this](uint64_t index, const engine::HttpRequest& request) {
    tape_.Reply(frame_, index, {request.Result(), request.ResponseCode(), request.Text(), request.Error()});
  });
}

bool RunRecorder::Close() {
  // The trailer uses up the hash, so it must not be written twice.
  if (std::exchange(closed_, true)) return true;
  engine::entropy::SetObserver({});
  if (tape_.Close(frame_)) return true;
  engine::log::Error("the recording could not be written in full: it will not replay");
  return false;
}

}  // namespace Orvane
