#pragma once
// The records of a GRIB1 file of one accumulated field, read with ecCodes one at a time: each
// one's period, values (missing cells NaN) and packing precision, checked to be the same field
// on the same grid as record 1.

#include <cstdio>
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
  // Opens `path`. Throws quillmere::Error naming it when it cannot be read.
  explicit InputRecords(std::string path);
  ~InputRecords();
  InputRecords(const InputRecords&) = delete;
  InputRecords& operator=(const InputRecords&) = delete;

  // The next record, its values in `values` (reused); nothing after the last. Throws
  // quillmere::Error naming the file and the record when it cannot be read (with the system's
  // cause), is not GRIB1, holds an instant or a period that is not an accumulation, another
  // field than record 1, or cannot be decoded.
  std::optional<Record> next(std::vector<double>& values);

  // Record 1's message, the template of the records written (nullptr before it is read).
  grib_handle* first() const { return first_.get(); }
  // bitsPerValue of record 1.
  long bits_per_value() const { return bits_; }
  // Whether record 1 has a bitmap.
  bool bitmap() const { return bitmap_; }

 private:
  struct Field {
    long centre = 0, table = 0, parameter = 0, level_type = 0, level = 0;
    bool operator==(const Field&) const = default;
  };
  using Handle = std::unique_ptr<grib_handle, int (*)(grib_handle*)>;
  std::string field_text(const Field& f) const;

  // The steps of next, each throwing quillmere::Error naming record `number` when it fails.
  // The next message of the file; nullptr after the last.
  Handle read_message(std::int64_t number);
  // That the message is GRIB1.
  void check_edition(grib_handle* h, std::int64_t number) const;
  // The message's product definition section, checked to define the same field as record 1's
  // (which record 1 sets).
  const unsigned char* checked_field(grib_handle* h, std::int64_t number);
  // The period the record holds, checked to be an accumulation.
  quillmere::records::RecordTime accumulation_time(grib_handle* h, const unsigned char* pds, std::int64_t number) const;
  // The record's values in `values`, the cells the bitmap says are missing NaN; whether it has a
  // bitmap.
  bool decode_values(grib_handle* h, std::int64_t number, std::vector<double>& values) const;

  std::string path_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
  Handle first_;
  Field field_;
  std::string name_;
  long bits_ = 0;
  bool bitmap_ = false;
  std::int64_t count_ = 0;
};

}  // namespace quillmere_accumulate
