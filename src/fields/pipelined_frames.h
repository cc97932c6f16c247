#pragma once
// Overlaps the two halves of the frame work: while one thread writes frame n (the value
// rows, the frame and probe lines), the caller's thread reads and processes frame n + 1.
// The files receive exactly the bytes, in exactly the order, of the one-thread sequence.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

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
  void submit(std::function<void()> job);
  void wait_idle();
  void run();

  FrameSequence& sequence_;
  Grid copy_;  // the frame being written by the thread
  bool threaded_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  bool failure_thrown_ = false;
  std::exception_ptr failure_;
  std::thread writer_;
};

}  // namespace quillmere::fields
