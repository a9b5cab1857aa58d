#pragma once
// Takes the commits of the data folder's files off the frame thread. Work is done in the order
// it is handed over; what is to be said once it is done (a level's line, which tells a bug
// report the level was saved) is said on the frame thread at the start of a later frame, so no
// frame ever waits for a disk.
//
// On the desktop one thread of its own does the work. In the browser there are no threads, and
// the data folder lives in the page's memory: the work is done as it is handed over, a write to
// memory, and the disk write is the copy to the browser's storage that follows once the page's
// thread is free (saved_files.h). Done at once rather than at the frame's end because a page
// that is hidden or closed gets no end of frame, and its session is saved as it goes.

#include <functional>
#include <memory>

namespace engine {

class SavedDataWriter {
 public:
  SavedDataWriter();
  // Does everything handed over first, so a clean exit loses nothing; reports still waiting
  // are dropped with whoever would have heard them.
  ~SavedDataWriter();
  SavedDataWriter(const SavedDataWriter&) = delete;
  SavedDataWriter& operator=(const SavedDataWriter&) = delete;

  // Does `work` after everything handed over before it. It runs on the writer: it may touch
  // only what it owns or shares safely.
  void Hand(std::function<void()> work);
  // Calls `report` on the frame thread once everything handed over before it is done: at the
  // first DeliverFinished or Drain after that.
  void WhenDone(std::function<void()> report);

  // At a frame's start: the reports whose work is done, in the order they were asked for.
  void DeliverFinished();
  // Waits until everything handed over is done, then delivers the reports: for a clean exit,
  // tools and tests, never inside a frame.
  void Drain();

 private:
  // The desktop's thread and queue, or the browser's list of reports (one file each).
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
