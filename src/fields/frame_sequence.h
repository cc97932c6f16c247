#pragma once
// The fixed steps that turn each grid read from the dump into a frame: scale, the step of
// the run's variable, the frame line (to fort.888 and the frame file), the value rows and
// ":EndFrame"; and, once the next frame header has been read, the frame's probe line.

#include <cstdint>
#include <functional>
#include <string>

#include "base/variable.h"
#include "calendar/frame_clock.h"
#include "fields/frame_handler.h"
#include "fields/grid.h"
#include "fields/side_files.h"
#include "fields/variable_steps.h"
#include "output/sink.h"

namespace quillmere::fields {

struct FrameSettings {
  Variable variable = Variable::precipitation;
  float scale_factor = 1.0f;
  std::string domain_code;  // "NW": rows written last row first
  std::string kelvin_code;  // "dK": temperatures decoded in kelvin
};

// The values a probe line shows: day number, hour, the four corners and the centre of VAL
// and the centre of SUM.
struct ProbeValues {
  std::int32_t day_number = 0;
  std::int32_t hour = 0;
  float values[6] = {};
};

class FrameSequence : public FrameHandler {
 public:
  FrameSequence(FrameSettings settings, output::Sink& frame_file, SideFiles& side_files)
      : settings_(std::move(settings)), frame_file_(frame_file), side_files_(side_files) {}

  // Makes VAL into frame values (SUM grows in precipitation runs) and writes the frame.
  void frame_body(Grid& VAL, Grid& SUM, std::int32_t frame_counter, const calendar::FrameTime& time) override;

  // The probe line of the frame just written.
  void probe(const Grid& VAL, const Grid& SUM, const calendar::FrameTime& time) override;

  // The two halves of frame_body, for callers that write on another thread: the scale and
  // the variable step, with the check of frame 1 (returns the decimals of the rows), then the
  // writing.
  int process(Grid& VAL, Grid& SUM);
  void write_frame(const Grid& values, int decimals, std::int32_t frame_counter, const calendar::FrameTime& time);
  // The two halves of probe.
  static ProbeValues probe_values(const Grid& VAL, const Grid& SUM, const calendar::FrameTime& time);
  void write_probe(const ProbeValues& probe);

  // What the steps of the frames so far saw.
  const StepCounts& counts() const { return counts_; }

  // Has `check` look at what the steps saw of frame 1, once its values are made and before
  // anything of it is written: what `check` throws stops the run with frame 1 unwritten.
  void check_first_frame(std::function<void(const StepCounts&)> check) { first_frame_check_ = std::move(check); }

 private:
  FrameSettings settings_;
  StepCounts counts_;
  std::function<void(const StepCounts&)> first_frame_check_;
  output::Sink& frame_file_;
  SideFiles& side_files_;
};

}  // namespace quillmere::fields
