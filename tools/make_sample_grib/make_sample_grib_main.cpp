// make_sample_grib: writes a year of synthetic GRIB1 fields (see --help text
// in sample_options.cpp) for demos, tests and benchmarks.
#include <exception>
#include <new>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/command_requests.h"
#include "base/error.h"
#include "base/version.h"
#include "make_sample_grib/sample_amounts.h"
#include "make_sample_grib/sample_clock.h"
#include "make_sample_grib/sample_coding.h"
#include "make_sample_grib/sample_fields.h"
#include "make_sample_grib/sample_layouts.h"
#include "make_sample_grib/sample_options.h"
#include "make_sample_grib/sample_writer.h"

namespace {

// Builds the plan, parameter code, generator, amounts and writer from the same options, then
// writes each record in plan order. The generator is declared before the amounts because
// PeriodAmounts keeps a reference to it.
int write_sample(const make_sample_grib::SampleOptions& options) {
  using namespace make_sample_grib;
  const LayoutPlan plan(options);
  const ParameterCode code = parameter_code(options);
  const FieldGenerator generator(options);
  PeriodAmounts amounts(options, generator);
  SampleWriter writer(options, code, generator.has_missing());
  std::vector<double> values;
  for (long index = 0; index < plan.count(); ++index) {
    const LayoutRecord record = plan.record(index);
    // The records of one forecast, day or cycle come in order with the same start and a growing
    // end, so each call only adds the new hours to the running sum.
    amounts.sum(record.from_hour, record.to_hour, values);
    // With a divisor of 1.0 the whole pass over the values is skipped.
    if (code.divisor != 1.0) {
      for (double& v : values) {
        // Missing points keep the exact sample_missing value, so the writer still finds them after
        // the division.
        if (v != sample_missing) v /= code.divisor;
      }
    }
    // frame_time with start hour 0 and step 1 counts frames as hours from 1 January 00:00 of the
    // year. For example, a reference_hour of -1 gives 23:00 on 31 December of the year before.
    writer.write(frame_time(options.year, 0, 1, record.reference_hour), record, values);
  }
  // close is reached only after every record has been written; an exception skips it.
  writer.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const make_sample_grib::SampleCommand command =
      make_sample_grib::parse_sample_options(std::span<const char* const>(argv + 1, argv + argc));
  const auto version = [] { return quillmere::tool_version("make_sample_grib"); };
  // When answer_request returns a value, main returns that exit status without writing anything.
  if (const auto answered =
          quillmere::answer_request(command, "make_sample_grib", make_sample_grib::sample_usage_text(), version)) {
    return *answered;
  }
  try {
    // std::get throws std::bad_variant_access, which is a std::exception, if the command holds
    // anything other than options.
    return write_sample(std::get<make_sample_grib::SampleOptions>(command));
  } catch (const quillmere::Error& e) {
    quillmere::report_error(e);
  } catch (const std::bad_alloc&) {
    quillmere::report_error(quillmere::Error("", 0, "not enough memory for the fields of this file"));
  } catch (const std::exception& e) {
    quillmere::report_error(quillmere::Error("", 0, e.what()));
  }
  // Every reported failure falls through to exit status 1.
  return 1;
}
