/*
 * Builds one GRIB1 message template from ecCodes' GRIB1 sample in the constructor, with the
 * parameter, regular lat/lon grid, packing and optional bitmap fixed once. Each write() then
 * changes only the reference time, time range and values on that same handle, asks ecCodes for the
 * encoded bytes and appends them to the sink. The sink is chosen once by the output name: a staged
 * file, or standard output for "-". close() is what closes standard output or commits the staged
 * file, so it comes after the last write().
 */
#include "make_sample_grib/sample_writer.h"

#include <eccodes.h>
#include <unistd.h>

#include <string_view>

#include "base/error.h"
#include "make_sample_grib/sample_fields.h"

namespace make_sample_grib {
namespace {

// A plain function so the handle's unique_ptr can hold it as its void(*)(grib_handle*) deleter.
void delete_handle(grib_handle* handle) { codes_handle_delete(handle); }

}  // namespace

SampleWriter::SampleWriter(const SampleOptions& options, const ParameterCode& code, bool bitmap)
    : path_(options.output), handle_(codes_grib_handle_new_from_samples(nullptr, "GRIB1"), &delete_handle) {
  // ecCodes returns a null handle when the sample cannot be loaded; every later set would use it,
  // so the constructor stops here.
  if (!handle_) {
    throw quillmere::Error("", 0, "cannot load ecCodes' GRIB1 sample");
  }
  set_long("centre", code.centre);
  set_long("table2Version", code.table);
  set_long("indicatorOfParameter", code.parameter);
  set_long("indicatorOfTypeOfLevel", code.level_type);
  set_long("level", code.level);
  set_long("indicatorOfUnitOfTimeRange", 1);  // hours

  // The row covers the full circle without repeating 0°E, while the columns include both poles.
  // With the defaults ni 360 and nj 181, dx and dy are both 1°, and the last longitude is 359°.
  const double dx = 360.0 / static_cast<double>(options.ni);
  const double dy = 180.0 / static_cast<double>(options.nj - 1);
  set_long("Ni", options.ni);
  set_long("Nj", options.nj);
  // West to east and north to south, the order in which write() expects the values.
  set_long("iScansNegatively", 0);
  set_long("jScansPositively", 0);
  set_double("latitudeOfFirstGridPointInDegrees", 90.0);
  set_double("longitudeOfFirstGridPointInDegrees", 0.0);
  set_double("latitudeOfLastGridPointInDegrees", -90.0);
  set_double("longitudeOfLastGridPointInDegrees", 360.0 - dx);
  set_double("iDirectionIncrementInDegrees", dx);
  set_double("jDirectionIncrementInDegrees", dy);

  set_long("bitsPerValue", options.bits);
  set_long("decimalScaleFactor", options.decimal_scale);
  // With missingValue set and bitmapPresent on, ecCodes encodes points equal to sample_missing as
  // bitmap-missing rather than as packed values.
  if (bitmap) {
    set_double("missingValue", sample_missing);
    set_long("bitmapPresent", 1);
  }

  // Staged as every output: a failed or killed run leaves an earlier file of the name whole.
  if (path_ == "-") {
    standard_output_.emplace(STDOUT_FILENO, "standard output", quillmere::output::Sink::LineEnd::lf, false,
                             std::size_t{1} << 20);
  } else {
    file_.emplace(quillmere::output::StagedFile::create(path_));
  }
}

SampleWriter::~SampleWriter() = default;

// Both setters throw with the key and ecCodes' message, so a failure names the key that was
// rejected.
void SampleWriter::set_long(const char* key, long value) {
  if (const int err = codes_set_long(handle_.get(), key, value); err != CODES_SUCCESS) {
    throw quillmere::Error("", 0, std::string("cannot set ") + key + ": " + codes_get_error_message(err));
  }
}

void SampleWriter::set_double(const char* key, double value) {
  if (const int err = codes_set_double(handle_.get(), key, value); err != CODES_SUCCESS) {
    throw quillmere::Error("", 0, std::string("cannot set ") + key + ": " + codes_get_error_message(err));
  }
}

// The handle keeps every key set by the constructor, so successive messages share the grid,
// parameter and packing and differ only in the keys set here.
void SampleWriter::write(const FrameTime& reference, const LayoutRecord& record, const std::vector<double>& values) {
  set_long("dataDate", reference.date);
  set_long("dataTime", reference.time);
  set_long("timeRangeIndicator", record.time_range);
  set_long("P1", record.p1);
  set_long("P2", record.p2);
  if (const int err = codes_set_double_array(handle_.get(), "values", values.data(), values.size());
      err != CODES_SUCCESS) {
    throw quillmere::Error("", 0, "cannot encode the values for '" + path_ + "': " + codes_get_error_message(err));
  }
  // codes_get_message points into the handle's own buffer, so the bytes are written out before the
  // handle is changed again.
  const void* message = nullptr;
  std::size_t size = 0;
  if (const int err = codes_get_message(handle_.get(), &message, &size); err != CODES_SUCCESS) {
    throw quillmere::Error("", 0, "cannot encode a message for '" + path_ + "': " + codes_get_error_message(err));
  }
  sink().write(std::string_view(static_cast<const char*>(message), size));
}

// The optional is reset after closing or committing, so a second close() finds neither and does
// nothing.
void SampleWriter::close() {
  if (standard_output_) {
    standard_output_->close();
    standard_output_.reset();
  }
  if (!file_) return;
  file_->commit();
  file_.reset();
}

}  // namespace make_sample_grib
