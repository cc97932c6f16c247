#include "fields/pipelined_frames.h"

#include <algorithm>
#include <cassert>

namespace quillmere::fields {

PipelinedFrames::PipelinedFrames(FrameSequence& sequence, std::int32_t rows, std::int32_t columns,
                                 std::size_t largest_copied_grid)
    : sequence_(sequence),
      threaded_(static_cast<std::size_t>(rows > 0 ? rows : 0) * static_cast<std::size_t>(columns > 0 ? columns : 0) *
                    sizeof(float) <=
                largest_copied_grid) {
  if (threaded_) {
    copy_ = Grid(rows, columns);
    writer_ = std::thread([this] { run(); });
  }
}

PipelinedFrames::~PipelinedFrames() {
  if (!threaded_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
  // Every write failure is thrown to the caller (by finish() at the latest), unless the
  // reader's own failure is already on its way.
  assert(!failure_ || failure_thrown_ || std::uncaught_exceptions() > 0);
}

void PipelinedFrames::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, with everything handed over written
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    try {
      if (!failure_) job();
    } catch (...) {
      lock.lock();
      failure_ = std::current_exception();
      lock.unlock();
    }
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

void PipelinedFrames::submit(std::function<void()> job) {
  if (!threaded_) {
    job();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void PipelinedFrames::wait_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  if (failure_) {
    failure_thrown_ = true;
    std::rethrow_exception(failure_);
  }
}

void PipelinedFrames::frame_body(Grid& VAL, Grid& SUM, std::int32_t frame_counter, const calendar::FrameTime& time) {
  const int decimals = sequence_.process(VAL, SUM);
  if (!threaded_) {
    sequence_.write_frame(VAL, decimals, frame_counter, time);
    return;
  }
  // The thread is done with the previous frame's copy once it is idle. VAL itself stays
  // with the reader: a null value in the next frame keeps this frame's value.
  wait_idle();
  std::copy(VAL.cells().begin(), VAL.cells().end(), copy_.cells().begin());
  submit([this, decimals, frame_counter, time] { sequence_.write_frame(copy_, decimals, frame_counter, time); });
}

void PipelinedFrames::probe(const Grid& VAL, const Grid& SUM, const calendar::FrameTime& time) {
  const ProbeValues values = FrameSequence::probe_values(VAL, SUM, time);
  submit([this, values] { sequence_.write_probe(values); });
}

void PipelinedFrames::finish() {
  if (threaded_) wait_idle();
}

}  // namespace quillmere::fields
