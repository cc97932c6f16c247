#pragma once
// The records of one or more GRIB files (edition 1 or 2) of one accumulated field, read with
// ecCodes one at a time as one stream, the files in the order given (this year's download, then
// next year's for its first hours): each record's period, values (missing cells NaN) and packing
// precision, checked to be the same field on the same grid as the first record. Accumulations,
// or averages (a mean rate over each period, running means since a start among them), whose
// values are given as the amounts of their periods.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillmere_accumulate/accumulation.h"
#include "records/layout_survey.h"

struct grib_handle;

namespace quillmere_accumulate {

class InputRecords {
 public:
  // Opens every file of `paths`. Throws quillmere::Error naming the first that cannot be read.
  // `hours_ending`: seconds; when given, a record holding no period (an instant, or an empty
  // period such as CDO writes from NetCDF) holds the amount of that many seconds ending at its
  // time.
  InputRecords(std::vector<std::string> paths, std::optional<std::int64_t> hours_ending);
  ~InputRecords();
  InputRecords(const InputRecords&) = delete;
  InputRecords& operator=(const InputRecords&) = delete;

  // The next record, its values in `values` (reused) unless `wanted(start)` says its period is
  // not used (its values are then empty); nothing after the last record of the last file.
  // Throws quillmere::Error naming the file and the record when it cannot be read (with the
  // system's cause), is neither GRIB1 nor GRIB2, holds an instant or a period that is neither an
  // accumulation nor an average (nor of the first record's kind), another field than the first record, or cannot be
  // decoded.
  std::optional<Record> next(std::vector<double>& values, const std::function<bool(std::int64_t)>& wanted);

  // The first record's message, the template of the records written (nullptr before it is read).
  grib_handle* first() const { return first_.get(); }
  // bitsPerValue of the first record.
  long bits_per_value() const { return bits_; }
  // Whether the first record has a bitmap.
  bool bitmap() const { return bitmap_; }
  // Whether the records hold averages (mean rates over their periods), whose values next gives
  // as the amounts of their periods (the mean times the period's seconds).
  bool means() const { return means_; }

 private:
  using Handle = std::unique_ptr<grib_handle, int (*)(grib_handle*)>;
  using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

  // The steps of next, each throwing quillmere::Error naming record `number` of the file being
  // read when it fails.
  // The next message of the file being read; nullptr after its last.
  Handle read_message(std::int64_t number);
  // That the message is GRIB1 or GRIB2, and of the first record's field.
  void check_field(grib_handle* h, std::int64_t number);
  // The period the record holds, checked to be an accumulation, and its words for messages.
  struct Held {
    quillmere::records::RecordTime time;
    std::string words;
  };
  Held accumulation_time(grib_handle* h, std::int64_t number) const;

  const std::string& path() const { return paths_[current_]; }
  // "record 1's", or "the first record's (record 1 of era5_2017.grb)" in a later file.
  std::string first_record_text() const;

  std::vector<std::string> paths_;
  std::vector<File> files_;
  std::size_t current_ = 0;
  std::optional<std::int64_t> hours_ending_;
  Handle first_;
  std::string field_;   // the first record's field, as a message names it
  std::string name_;    // and its short name
  long parameter_ = 0;  // and its parameter number, for the command that keeps it
  long bits_ = 0;
  bool bitmap_ = false;
  bool means_ = false;
  std::int64_t count_ = 0;            // records read from the file being read
  std::int64_t end_of_messages_ = 0;  // where its last message read ends
};

}  // namespace quillmere_accumulate
