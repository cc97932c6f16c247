#pragma once
// The GRIB records checked against the frame calendar, from the decoder's inventory lines,
// before any frame is read: one field in every record, the first valid at the start of the run
// year, validity times stepping by the time step from the first, and as many records as the
// year has frames (checked in this order; the first that fails is told). The frames are stamped from the file name's
// year and a counter, so a record missing, repeated or of another field or year would otherwise give wrong frames.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ingest/inventory.h"

namespace quillmere::ingest {

// The calendar the frames will be stamped with.
struct FrameCalendar {
  std::int32_t year = 0;         // the run year, from the file name
  std::int32_t time_step = 0;    // hours between frames
  std::int64_t frame_limit = 0;  // frames in the year
};

// What the records tell. A stop names its record (0: none) and says what to do.
struct RecordFindings {
  struct Stop {
    std::int64_t record = 0;
    std::string text;
  };
  std::optional<Stop> stop;
  std::vector<std::string> warnings;  // for runs that go on
};

class RecordCheck {
 public:
  // `input` is the GRIB file's name, for the commands the messages suggest.
  RecordCheck(FrameCalendar calendar, std::string input);

  // One line of the decoder's standard output, without its line end.
  void line(std::string_view text);

  // What the lines so far tell; called when the decoder has finished.
  RecordFindings findings() const;

 private:
  void record(const InventoryRecord& r);
  // The validity time of `r` in seconds from the start of day number 0, the century of its
  // two-digit year taken nearest the run year.
  std::int64_t validity(const InventoryRecord& r, std::int64_t offset) const;

  FrameCalendar calendar_;
  std::string input_;
  std::int64_t lines_ = 0;
  std::int64_t records_ = 0;
  std::optional<InventoryRecord> first_;
  std::optional<std::string> other_line_;      // the first line of another form, for the note
  std::optional<RecordFindings::Stop> field_;  // the first record of another field
  std::optional<std::string> unchecked_;       // why the dates are not checked
  std::int64_t first_valid_ = 0;               // record 1's validity time
  std::optional<RecordFindings::Stop> step_;   // the first record out of step
  std::int64_t last_valid_ = 0;                // the last record's
  std::int64_t first_unconverted_valid_ = 0;   // that of the first record beyond the frame limit
};

// "2017-02-10 18:00" of a time in seconds from the start of day number 0.
std::string validity_text(std::int64_t seconds);

}  // namespace quillmere::ingest
