#include "platform/prefs/saved_data_writer.h"

#include <utility>
#include <vector>

namespace engine {

struct SavedDataWriter::Impl {
  std::vector<std::function<void()>> finished;
};

SavedDataWriter::SavedDataWriter() : impl_(std::make_unique<Impl>()) {}

SavedDataWriter::~SavedDataWriter() = default;

void SavedDataWriter::Hand(std::function<void()> work) { work(); }

// Still kept for a frame's start, as on the desktop: a report never comes back inside the call
// that asked for it.
void SavedDataWriter::WhenDone(std::function<void()> report) { impl_->finished.push_back(std::move(report)); }

void SavedDataWriter::DeliverFinished() {
  for (const std::function<void()>& report : std::exchange(impl_->finished, {})) report();
}

void SavedDataWriter::Drain() { DeliverFinished(); }

}  // namespace engine
