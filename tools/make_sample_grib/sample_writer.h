#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "make_sample_grib/sample_clock.h"
#include "make_sample_grib/sample_coding.h"
#include "make_sample_grib/sample_layouts.h"
#include "make_sample_grib/sample_options.h"
#include "output/staged_file.h"

struct grib_handle;

namespace make_sample_grib {

// Encodes frames as GRIB1 messages from ecCodes' GRIB1 sample (regular
// lat/lon, scanning west to east and north to south) and appends them to a
// file. Failures throw quillmere::Error naming the file.
class SampleWriter {
 public:
  // Creates options.output (staged: as options.output.partial until close()) and prepares the
  // message template: the parameter
  // `code`, times in hours, the grid, the packing and, when `bitmap` is set, a bitmap.
  SampleWriter(const SampleOptions& options, const ParameterCode& code, bool bitmap);
  SampleWriter(const SampleWriter&) = delete;
  SampleWriter& operator=(const SampleWriter&) = delete;
  ~SampleWriter();

  // Appends one message of reference time `reference` (dataDate, dataTime) with the time range
  // of `record` holding `values` (ni * nj, row by row from the north; sample_missing marks
  // bitmap-missing points).
  void write(const FrameTime& reference, const LayoutRecord& record, const std::vector<double>& values);

  // Flushes and closes the file and puts it in place, reporting any failure.
  void close();

 private:
  void set_long(const char* key, long value);
  void set_double(const char* key, double value);

  std::string path_;
  std::unique_ptr<grib_handle, void (*)(grib_handle*)> handle_;
  std::optional<quillmere::output::StagedFile> file_;       // the file, staged
  std::optional<quillmere::output::Sink> standard_output_;  // or standard output, for "-"
  quillmere::output::Sink& sink() { return file_ ? file_->sink() : *standard_output_; }
};

}  // namespace make_sample_grib
