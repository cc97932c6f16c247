// make_sample_grib: writes a year of synthetic GRIB1 fields (see --help text
// in sample_options.cpp) for demos, tests and benchmarks.
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "base/command_requests.h"
#include "base/version.h"
#include "sample_clock.h"
#include "sample_fields.h"
#include "sample_options.h"
#include "sample_writer.h"

namespace {

int write_sample(const wgrib::sample::SampleOptions& options) {
  using namespace wgrib::sample;
  // A positive frame count from the options wins; otherwise the count comes from frames_in_year
  // for the year, start hour and step.
  const long frames =
      options.frames > 0 ? options.frames : frames_in_year(options.year, options.start_hour, options.step_hours);
  const FieldGenerator generator(options);
  SampleWriter writer(options, generator.has_missing());
  // One buffer serves every frame; the generator refills it for each frame before the writer reads
  // it.
  std::vector<double> values;
  for (long frame = 0; frame < frames; ++frame) {
    const FrameTime time = frame_time(options.year, options.start_hour, options.step_hours, frame);
    generator.fill(frame, time, values);
    writer.write(time, values);
  }
  // Closing here, inside the try in main, lets a failure at close reach the catch and give exit
  // status 1.
  writer.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = wgrib::sample::parse_sample_options(std::span<const char* const>(argv + 1, argv + argc));
  const std::string_view usage = wgrib::sample::sample_usage_text();
  // Help and version are answered before the options are checked, so they work on an otherwise
  // wrong command line.
  if (parsed.help) return quillmere::answer_help(usage);
  if (parsed.version) return quillmere::answer_version(quillmere::tool_version("make_sample_grib"));
  if (!parsed.options) return quillmere::answer_usage_error("make_sample_grib", parsed.error, usage);
  try {
    return write_sample(*parsed.options);
  } catch (const std::exception& error) {
    const std::string message = std::string("make_sample_grib: ") + error.what() + "\n";
    std::fputs(message.c_str(), stderr);
    return 1;
  }
}
