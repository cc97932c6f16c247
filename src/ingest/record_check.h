#pragma once
// The GRIB records checked against the frame calendar, from the decoder's inventory lines,
// before any frame is read: one field in every record, a field of the run's variable, each
// record holding what its frame stands for (frame k is the k-th time step of the year: a
// period must be that step, an instant valid at its start), the first record holding the run
// year's first step, the others following one step apart, and as many records as the year has
// frames (checked in this order; the first that fails is told). The frames are stamped from the
// file name's year and a counter, so a record missing, repeated, of another field, variable,
// year or period would otherwise give wrong frames with nothing to show for it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/variable.h"
#include "records/field_names.h"
#include "records/inventory_line.h"
#include "records/layout_survey.h"

namespace quillmere::ingest {

// The calendar the frames will be stamped with.
struct FrameCalendar {
  std::int32_t year = 0;         // the run year, from the file name
  std::int32_t time_step = 0;    // hours between frames
  std::int64_t frame_limit = 0;  // frames in the year
};

// What the run converts, and the names its messages suggest commands with.
struct CheckedRun {
  Variable variable = Variable::precipitation;  // of the run's key (PCP, TMP)
  std::string input;                            // the GRIB file, as the decoder was given it
  std::string decoder = "wgrib";                // the decoder that printed the lines, which can show them again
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
  RecordCheck(FrameCalendar calendar, CheckedRun run);

  // One line of the decoder's standard output, without its line end.
  void line(std::string_view text);

  // What the lines so far tell; called when the decoder has finished.
  RecordFindings findings() const;

 private:
  void record(const records::InventoryFields& r);
  // The reference time of `r` in seconds from the start of day number 0, the century of its
  // two-digit year taken nearest the run year.
  std::int64_t reference(const records::InventoryFields& r) const;
  std::optional<RecordFindings::Stop> year_stop() const;

  FrameCalendar calendar_;
  CheckedRun run_;
  records::LayoutSurvey survey_;
  std::int64_t lines_ = 0;
  std::int64_t records_ = 0;
  std::optional<records::InventoryFields> first_;
  std::optional<std::string> other_line_;         // the first line of another form, for the note
  std::optional<RecordFindings::Stop> field_;     // the first record of another field
  std::optional<RecordFindings::Stop> variable_;  // record 1's field is the other variable
  std::optional<std::string> unchecked_;          // why the dates are not checked
  records::RecordTime first_time_;                // record 1's
  std::optional<RecordFindings::Stop> step_;      // the first record out of step
  records::RecordTime last_time_;                 // the last record's
  records::RecordTime first_unconverted_;         // that of the first record beyond the frame limit
};

}  // namespace quillmere::ingest
