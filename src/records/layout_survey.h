#pragma once
// What a file's records hold, against the frames they are to become: frame k holds the k-th
// time step from the origin (1 January 00:00), so a record must hold exactly that step when it
// holds a period, and be valid at the step's start when it is an instant. Products often differ
// (accumulations since the forecast start, one hour of rain every six, steps from 03 UTC): the
// survey tells which, and how to make per-step amounts. Memory stays flat whatever the count.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/time_range.h"

namespace quillmere::records {

// A record's time: its reference time in seconds from the start of day number 0, and what it
// holds from there.
struct RecordTime {
  std::int64_t reference = 0;
  TimeRange range;
  // The start of the step it holds: the period's start, or the instant.
  std::int64_t start() const { return reference + range.start; }
  std::int64_t end() const { return reference + range.end; }
  std::int64_t length() const { return range.end - range.start; }
};

// What is told of the records: the record it is first seen in (counted from 1) and the text.
struct SurveyFinding {
  std::int64_t record = 0;
  std::string text;
};

// The frames the records are to become: steps of `step` seconds from `origin`, 1 January
// 00:00 of `year` in seconds from the start of day number 0.
struct SurveyFrames {
  std::int32_t year = 0;
  std::int64_t origin = 0;
  std::int64_t step = 0;
};

class LayoutSurvey {
 public:
  // `precipitation` for a precipitation run, whose accumulations are rain.
  LayoutSurvey(SurveyFrames frames, bool precipitation);

  // The next record of the file.
  void add(const RecordTime& record);

  // The first thing the records hold that the frames cannot (periods since a common start,
  // periods of another length than the step, steps off the frame steps, instants off the step
  // starts, instants and periods mixed), with what is wrong and the command that mends the
  // file; `input` names the file in the commands. Nothing when every record holds its step
  // (not yet checked: which step; that is the dates' check).
  std::optional<SurveyFinding> problem(const std::string& input) const;

  // Precipitation held as instants: converted, but the user should know.
  std::optional<std::string> warning() const;

 private:
  struct Seen {
    std::int64_t number = 0;
    RecordTime time;
  };
  void keep_range(const TimeRange& range);
  void keep_clock(std::int64_t start);
  std::string accumulate_command(std::int64_t step, const std::string& input) const;
  std::string since_start_text(const std::string& input) const;
  std::string lengths_text(const std::string& input) const;
  std::string length_text(const std::string& input) const;
  std::string off_steps_text(const std::string& input) const;

  std::int32_t year_;
  std::int64_t origin_;
  std::int64_t step_;
  bool precipitation_;
  std::int64_t count_ = 0;
  std::optional<Seen> first_;
  std::optional<Seen> previous_;
  std::optional<Seen>
      other_holds_;  // the first record holding an instant where record 1 holds a period, or the reverse
  std::optional<Seen> shared_start_;     // the first period starting where the one before it starts
  std::optional<Seen> other_length_;     // the first period of another length than record 1's
  std::optional<Seen> off_steps_;        // the first record whose step start is off the frame steps
  std::optional<std::int64_t> spacing_;  // from record 1's start to record 2's
  // Distinct ranges from the reference (start, end), and distinct times of day (seconds) of the
  // step starts, a few of each: enough to say what the file holds.
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges_;
  bool more_ranges_ = false;
  std::vector<std::int64_t> clocks_;
  bool more_clocks_ = false;
};

}  // namespace quillmere::records
