#pragma once
// Starts the game as the command line asks and plays it a frame at a time; the process's loop
// (runner_loop.cpp here, the browser's animation frames on the web) calls each frame.

#include <memory>

#include "apps/runner_options.h"

namespace Orvane {

class GameRun {
 public:
  // The run with its engine, services, first scene and, unless headless, its window; nothing
  // when it cannot start, with `exitCode` saying how the process ends (its reason is logged).
  static std::unique_ptr<GameRun> Start(const RunnerOptions& options, int& exitCode);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // One frame of whichever run this is (a player's window, the autoplayer in a window or
  // headless, a headless count of frames); false once the run is over.
  bool Frame();
  // Ends the run (the quit hooks, the autoplayer's summary, the statistics) and returns the
  // process exit code.
  int Finish();

 private:
  struct Parts;
  explicit GameRun(std::unique_ptr<Parts> parts);
  bool PlayFrame();
  void PrintDigest() const;
  std::unique_ptr<Parts> parts_;
};

// Starts the run and plays it to its end; returns the process exit code. In the browser the
// frames go on after this returns, and the page learns the exit code when they end.
int RunGame(const RunnerOptions& options);

}  // namespace Orvane
