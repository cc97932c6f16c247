#pragma once
// The GRIB records checked against the frame calendar, from the decoder's inventory lines,
// before any frame is read: one field in every record, a field of the run's variable, each
// record holding what its frame stands for (frame k is the k-th time step of the year: a
// period must be that step, an instant valid at its start), the first record holding the run
// year's first step, the others following one step apart, and as many records as the year has
// frames. The frames are stamped from the file name's year and a counter, so a record missing,
// repeated, of another field, variable, year or period would otherwise give wrong frames with
// nothing to show for it.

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

// What the records tell. Each stop names its record (0: none), what is missing or wrong, and
// the command that mends the file.
//
// The escape QUILLMERE_RECORD_CHECK=warn is offered only where converting anyway gives frames
// that each hold the run's field over the step they are dated with:
// - what does not fit lies past the year's frames, in records that are not converted;
// - the records are another year's laid out as the run year's (from 1 January 00:00, a year of
//   as many days): a climatology or a scenario's nominal year, converted as the year named.
// Everything else would date, fill or make every frame from the first misfit on wrongly: a
// file that starts after or before the year's first step, a record missing, repeated or out of
// order, periods longer or shorter than the step or accumulated since a common start, instants
// off the steps, another field or variable. Those stop the run whatever the setting. Records of
// no single time (climatologies coded as such, months) are not dated and only warned about.
struct RecordFindings {
  struct Stop {
    std::int64_t record = 0;
    std::string text;
  };
  std::optional<Stop> stop;           // the first that stops the run whatever the setting
  std::vector<Stop> escapable;        // when there is none: those the escape turns into warnings
  std::vector<std::string> warnings;  // for runs that go on: what the frames will hold
};

class RecordCheck {
 public:
  RecordCheck(FrameCalendar calendar, CheckedRun run);

  // One line of the decoder's standard output, without its line end.
  void line(std::string_view text);

  // What the lines so far tell; called when the decoder has finished.
  RecordFindings findings() const;

 private:
  struct Problem {
    RecordFindings::Stop stop;
    bool escapable = false;
  };
  // A record and what it holds, with the one before it.
  struct Seen {
    std::int64_t record = 0;
    records::RecordTime time;
    records::RecordTime previous;
  };

  void record(const records::InventoryFields& r);
  // The reference time of `r` in seconds from the start of day number 0, the century of its
  // two-digit year taken nearest the run year.
  std::int64_t reference(const records::InventoryFields& r) const;
  // Record 1's start with the century of its reference time read from the record itself;
  // nothing when the file cannot tell.
  std::optional<std::int64_t> first_start_in_its_century() const;
  std::optional<Problem> year_problem() const;
  std::string early_start_text() const;
  std::string late_start_text() const;
  // `start`: record 1's, when its century is known.
  std::string other_year_text(std::optional<std::int64_t> start, bool escapable) const;
  RecordFindings::Stop order_stop() const;
  std::optional<RecordFindings::Stop> step_stop() const;
  // The warning of a file of more or fewer records than the year's frames ("" when neither);
  // `in_step` when the records hold the year's steps from the first, whose dates it then says.
  std::string count_warning(bool in_step) const;

  FrameCalendar calendar_;
  CheckedRun run_;
  records::LayoutSurvey survey_;
  std::int64_t lines_ = 0;
  std::int64_t records_ = 0;
  std::optional<records::InventoryFields> first_;
  std::optional<std::string> other_line_;          // the first line of another form, for the note
  std::optional<RecordFindings::Stop> field_;      // the first record of another field
  std::optional<RecordFindings::Stop> variable_;   // record 1's field is the other variable
  std::optional<std::string> unchecked_;           // why the dates are not checked
  records::RecordTime first_time_;                 // record 1's
  records::RecordTime last_time_;                  // the last record's
  records::RecordTime first_unconverted_;          // that of the first record beyond the frame limit
  std::optional<std::int64_t> year_start_record_;  // the first record holding the year's first step
  std::optional<Seen> out_of_step_;                // the first record not one step after record 1's k - 1 steps
  std::optional<Seen> backward_;                   // the first record that starts before the one before it
  // Records holding the step of the one before them: how many, and the first few.
  std::int64_t repeats_ = 0;
  std::vector<std::int64_t> repeated_;
  // Steps between consecutive records that no record holds: the runs of them and the steps.
  std::int64_t gaps_ = 0;
  std::int64_t missing_steps_ = 0;
};

}  // namespace quillmere::ingest
