#pragma once
// The per-step records written: each a copy of the input's record 1 (grid, parameter, table,
// centre, packing) holding the amount of one step, coded as the accumulation over it: time
// range 4, reference time the step's start, P1 0, P2 the step (or, for averages, the mean over
// it: time range 3). Written as OUT.partial and put
// in place by commit(), as quillmere's outputs are (a device such as /dev/null is written in
// place), so that a failure never leaves a half-written OUT. "-" is standard output.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "output/output_target.h"
#include "quillmere_accumulate/accumulation.h"

struct grib_handle;

namespace quillmere_accumulate {

class OutputRecords : public StepSink {
 public:
  // `first`: the input's record 1, copied; `bits`: its bitsPerValue (at least 16 are written);
  // `bitmap`: whether it marks missing cells; `means`: each step is written as the mean rate
  // over it (time range 3, the amount over the step's seconds), as the input's averages were.
  // Throws quillmere::Error naming `path` when it cannot be written.
  OutputRecords(std::string path, grib_handle* first, long bits, bool bitmap, bool means);
  ~OutputRecords() override;
  OutputRecords(const OutputRecords&) = delete;
  OutputRecords& operator=(const OutputRecords&) = delete;

  void step(std::int64_t start, std::int64_t end, std::span<const double> amounts) override;

  // Flushes and closes the records, then puts them in place of `path`.
  void commit();

 private:
  void set_long(const char* key, long value);

  std::string path_;
  std::unique_ptr<grib_handle, int (*)(grib_handle*)> handle_;
  bool means_;
  std::vector<double> coded_;
  std::optional<quillmere::output::OutputTarget> output_;  // OUT, or standard output for "-"
};

}  // namespace quillmere_accumulate
