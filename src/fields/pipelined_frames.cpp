#include "fields/pipelined_frames.h"

#include <algorithm>
#include <cassert>
#include <exception>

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
  jobs_.close();  // the jobs handed over are still done
  writer_.join();
  // Every write failure is thrown to the caller (by finish() at the latest), unless the
  // reader's own failure is already on its way.
  assert(!failed_ || failure_thrown_ || std::uncaught_exceptions() > 0);
}

void PipelinedFrames::run() {
  while (std::optional<std::function<void()>> job = jobs_.pop()) {
    try {
      (*job)();
    } catch (...) {
      failed_ = true;
      done_.close(std::current_exception());  // what was handed over after it is dropped
      jobs_.stop();
      return;
    }
    done_.push(Done{});
  }
}

void PipelinedFrames::submit(std::function<void()> job) {
  if (!threaded_) {
    job();
    return;
  }
  wait_until_away(kJobsAway - 1);  // only more than a frame and its probe line between two frames wait here
  if (jobs_.push(std::move(job))) ++away_;
}

void PipelinedFrames::wait_until_away(std::size_t most) {
  try {
    for (; away_ > most; --away_) done_.pop();
  } catch (...) {
    failure_thrown_ = true;  // and thrown again by every later wait
    throw;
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
  wait_until_away(0);
  std::copy(VAL.cells().begin(), VAL.cells().end(), copy_.cells().begin());
  submit([this, decimals, frame_counter, time] { sequence_.write_frame(copy_, decimals, frame_counter, time); });
}

void PipelinedFrames::probe(const Grid& VAL, const Grid& SUM, const calendar::FrameTime& time) {
  const ProbeValues values = FrameSequence::probe_values(VAL, SUM, time);
  submit([this, values] { sequence_.write_probe(values); });
}

void PipelinedFrames::finish() {
  if (threaded_) wait_until_away(0);
}

}  // namespace quillmere::fields
