// The dump reader driving the whole frame pipeline on an in-memory dump. The first two
// bytes choose the configured grid (1 to 8 columns and rows), the third the variable, the
// time step and the domain code, so that fuzzed dumps can match the grid and go deep.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "fields/frame_sequence.h"
#include "ingest/dump_reader.h"
#include "output/sink.h"
#include "text/record_source.h"

namespace {
int null_fd() {
  static const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  return fd;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  using namespace quillmere;
  const ingest::GridSize grid{.xcount = 1 + data[0] % 8, .ycount = 1 + data[1] % 8};
  const fields::FrameSettings settings{.variable = (data[2] & 1) ? Variable::precipitation : Variable::temperature,
                                       .scale_factor = (data[2] & 16) ? 1000.0f : 1.0f,
                                       .domain_code = (data[2] & 4) ? "NW" : "SE",
                                       .kelvin_code = (data[2] & 8) ? "dK" : "  "};
  const std::int32_t time_step = (data[2] & 2) ? 1 : 2920;
  const std::string_view dump(reinterpret_cast<const char*>(data + 3), size - 3);

  output::Sink console(null_fd(), "console", output::Sink::LineEnd::lf, false, 4096);
  output::Sink frame_file(null_fd(), "glb_2017_pcp.r2c", output::Sink::LineEnd::crlf, false, 1 << 16);
  fields::SideFiles side_files({.frame_lines = "/dev/null", .probe_lines = "/dev/null"});
  try {
    text::RecordSource source = text::RecordSource::from_text("temp.txt", dump);
    fields::FrameSequence sequence(settings, frame_file, side_files);
    ingest::read_dump(grid, calendar::FrameClock(2017, time_step), console, source, sequence);
    frame_file.flush();
    side_files.close_all();
  } catch (const Error&) {
    // A bad dump is reported with an error: a clean outcome.
  }
  return 0;
}
