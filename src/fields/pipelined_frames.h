#pragma once
// Overlaps the two halves of the frame work: while one thread writes frame n (the value
// rows, the frame and probe lines), the caller's thread reads and processes frame n + 1.
// The files receive exactly the bytes, in exactly the order, of the one-thread sequence.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include "base/channel.h"
#include "fields/frame_handler.h"
#include "fields/frame_sequence.h"

namespace quillmere::fields {

class PipelinedFrames : public FrameHandler {
 public:
  // The writing thread keeps a copy of one grid; grids larger than this are written on the
  // caller's thread, so that memory stays near the two grids of the run.
  static constexpr std::size_t kLargestCopiedGrid = std::size_t{16} << 20;

  // Writes on a thread of its own when `rows` x `columns` floats fit `largest_copied_grid`
  // bytes, else on the caller's thread.
  PipelinedFrames(FrameSequence& sequence, std::int32_t rows, std::int32_t columns,
                  std::size_t largest_copied_grid = kLargestCopiedGrid);
  PipelinedFrames(const PipelinedFrames&) = delete;
  PipelinedFrames& operator=(const PipelinedFrames&) = delete;
  // Writes what is still pending (frames handed over stay whole), then stops the thread. Call
  // finish() before, unless the reading failed.
  ~PipelinedFrames() override;

  void frame_body(Grid& VAL, Grid& SUM, std::int32_t frame_counter, const calendar::FrameTime& time) override;
  void probe(const Grid& VAL, const Grid& SUM, const calendar::FrameTime& time) override;

  // Waits until everything handed over is written; throws the first write failure.
  void finish();

 private:
  // Jobs go to the thread, and each comes back as done (or the thread's failure): the caller
  // waits for every job to be done before it reuses the copy, so at most a frame and its probe
  // line are on their way between two frames.
  static constexpr std::size_t kJobsAway = 2;
  struct Done {};

  void submit(std::function<void()> job);
  // Waits until at most `most` jobs are away; throws the thread's failure, at every call once
  // it has failed.
  void wait_until_away(std::size_t most);
  void run();

  FrameSequence& sequence_;
  Grid copy_;  // the frame being written by the thread
  bool threaded_;
  Channel<std::function<void()>> jobs_{kJobsAway};
  Channel<Done> done_{kJobsAway};
  std::size_t away_ = 0;  // jobs handed over and not yet seen done
  bool failed_ = false;   // the thread stopped on a failure (read once it has ended)
  bool failure_thrown_ = false;
  std::thread writer_;
};

}  // namespace quillmere::fields
