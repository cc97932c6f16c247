#pragma once
// What the dump reader hands each frame to.

#include <cstdint>

#include "calendar/frame_clock.h"
#include "fields/grid.h"

namespace quillmere::fields {

class FrameHandler {
 public:
  virtual ~FrameHandler() = default;
  // Called once the frame's values are in VAL.
  virtual void frame_body(Grid& VAL, Grid& SUM, std::int32_t frame_counter, const calendar::FrameTime& time) = 0;
  // Called after the next frame header has been read (or the dump has ended).
  virtual void probe(const Grid& VAL, const Grid& SUM, const calendar::FrameTime& time) = 0;
};

}  // namespace quillmere::fields
