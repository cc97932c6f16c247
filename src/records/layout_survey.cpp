/*
 * Watches the records of a run one at a time through add, keeping a few facts instead of the
 * records. These are the first record, the first record that breaks each rule (another kind of
 * holding, a start shared with the previous record, another length, a start off the frame steps),
 * the spacing of the first two starts, and sorted, capped lists of distinct period ranges and
 * times of day. problem then reports the first finding in a fixed order: mixed kinds, accumulation
 * since a common start, mixed lengths, a single length other than the step, then starts off the
 * steps. Each finding comes with a suggested command. warning flags precipitation held at
 * instants. All times are in seconds, and every record must be added before problem or warning is
 * asked.
 */
#include "records/layout_survey.h"

#include <algorithm>
#include <numeric>

namespace quillmere::records {
namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;
// Beyond 32 distinct ranges, new ones are dropped and more_ranges_ makes the messages end in
// "...".
constexpr std::size_t kMostRanges = 32;
constexpr std::size_t kMostClocks = 48;

// The result lies in [0, b) even for negative a. floor_mod(-3600, 86400) is 82800, so a record
// starting an hour before 1 January 00:00 counts at 23:00.
std::int64_t floor_mod(std::int64_t a, std::int64_t b) {
  const std::int64_t r = a % b;
  return r < 0 ? r + b : r;
}

// "00, 06, 12 and 18 UTC"; a long list shortened to its first three and last.
std::string clock_list(const std::vector<std::int64_t>& clocks, bool more, const char* conjunction) {
  std::vector<std::string> shown;
  for (const std::int64_t c : clocks) shown.push_back(clock_text(c));
  // Eight clocks give the first three, "...", then the conjunction and the last: "A, B, C, ... and
  // H UTC". When more were dropped, the text ends "A, B, C, ... UTC".
  if (shown.size() > 6 || more) {
    const std::string last = more ? std::string("...") : shown.back();
    shown.resize(3);
    shown.emplace_back("...");
    if (last != "...") shown.push_back(last);
  }
  std::string text;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    // The conjunction joins only a last entry that is a real clock. A trailing "..." follows a
    // comma.
    if (k > 0) text += k + 1 == shown.size() && shown[k] != "..." ? std::string(" ") + conjunction + " " : ", ";
    text += shown[k];
  }
  return text + " UTC";
}

// The times of day the frame steps start at: every step from midnight when it divides the day.
std::string step_starts_text(std::int64_t step, const char* conjunction) {
  // A step that does not divide the day has no fixed times of day, so the text counts from the
  // year's start instead.
  if (kDay % step != 0) return "every " + duration_text(step) + " from 1 January 00:00";
  std::vector<std::int64_t> starts;
  // A 6-hour step gives four starts: 0, 21600, 43200 and 64800.
  for (std::int64_t t = 0; t < kDay; t += step) starts.push_back(t);
  return clock_list(starts, false, conjunction);
}

// Integer division: a step that is not a whole number of hours is cut down to its whole hours.
std::string hours_option(std::int64_t step) { return std::to_string(step / kHour); }

// The look at what each record holds, for files whose mend cannot be told from the records.
std::string look_command(const std::string& input) {
  return "`grib_ls -p dataDate,dataTime,stepType,stepRange " + input + "`";
}

// "accumulations", "averages", ...: what periods of `range`'s kind are called.
std::string kind_noun(const TimeRange& range) {
  // Kinds without a noun of their own are called "periods".
  const std::string_view noun = period_noun(range.kind);
  return noun.empty() ? "periods" : std::string(noun);
}

// "the rain of 1 hour each", "averages over 6 hours each".
std::string what_over(const TimeRange& range, bool precipitation) {
  // The "rain" wording is used only for precipitation accumulations. Other kinds take their noun
  // with "over", or "of" for plain periods.
  const std::string each = duration_text(range.end - range.start) + " each";
  if (range.kind == "accum" && precipitation) return "the rain of " + each;
  return kind_noun(range) + (kind_noun(range) == "periods" ? " of " : " over ") + each;
}

}  // namespace

// A step of 0 or less becomes 1, so the floor_mod of off-step checks never divides by zero.
LayoutSurvey::LayoutSurvey(SurveyFrames frames, bool precipitation)
    : year_(frames.year),
      origin_(frames.origin),
      step_(frames.step > 0 ? frames.step : 1),
      precipitation_(precipitation) {}

// With --year, quillmere-accumulate keeps the steps of the frames' year: records that start
// before it (a forecast begun on 31 December, the hour ending at 1 January 00:00) are left out.
std::string LayoutSurvey::accumulate_command(std::int64_t step, const std::string& input) const {
  // --year keeps out records that start before the frames' year.
  return "`quillmere-accumulate --step " + hours_option(step) + " --year " + std::to_string(year_) + " " + input +
         " OUT`";
}

void LayoutSurvey::keep_range(const TimeRange& range) {
  const std::pair<std::int64_t, std::int64_t> r{range.start, range.end};
  // Duplicates are ignored before the cap is tested, so a repeated range never sets more_ranges_.
  if (std::find(ranges_.begin(), ranges_.end(), r) != ranges_.end()) return;
  if (ranges_.size() == kMostRanges) {
    more_ranges_ = true;
    return;
  }
  // The list stays ordered by end, then start, so back() has the latest end, which
  // since_start_text relies on.
  ranges_.insert(std::upper_bound(ranges_.begin(), ranges_.end(), r,
                                  [](const auto& a, const auto& b) {
                                    return a.second != b.second ? a.second < b.second : a.first < b.first;
                                  }),
                 r);
}

void LayoutSurvey::keep_clock(std::int64_t start) {
  // Only the time of day is kept, so a list of starts on many days shrinks to a handful of clocks.
  const std::int64_t clock = floor_mod(start, kDay);
  const auto at = std::lower_bound(clocks_.begin(), clocks_.end(), clock);
  if (at != clocks_.end() && *at == clock) return;
  if (clocks_.size() == kMostClocks) {
    more_clocks_ = true;
    return;
  }
  clocks_.insert(at, clock);
}

// Records are numbered from 1 in the order added. Each first-of-its-kind member is set once and
// never replaced.
void LayoutSurvey::add(const RecordTime& record) {
  const Seen seen{++count_, record};
  if (!first_) first_ = seen;
  const RecordTime& first = first_->time;
  // Compared with record 1, not the previous record, so the finding names the first record of the
  // other kind.
  if (!other_holds_ && record.range.holds != first.range.holds) other_holds_ = seen;
  if (record.range.holds == Holds::period) {
    keep_range(record.range);
    // Two period records in a row that start together but end apart are accumulations running on
    // from one start.
    if (!shared_start_ && previous_ && previous_->time.range.holds == Holds::period &&
        previous_->time.start() == record.start() && previous_->time.end() != record.end()) {
      shared_start_ = seen;
    }
    if (!other_length_ && record.length() != first.length()) other_length_ = seen;
  }
  keep_clock(record.start());
  // With origin 0 and a 6-hour step, a start at 3 hours gives 10800 mod 21600 ≠ 0 and is recorded.
  if (!off_steps_ && floor_mod(record.start() - origin_, step_) != 0) off_steps_ = seen;
  // Only the gap between the first two starts is kept. It stands for the spacing of the whole run.
  if (seen.number == 2) spacing_ = record.start() - first.start();
  previous_ = seen;
}

// Assumes a period record was seen: problem calls it only for shared starts or common starts.
std::string LayoutSurvey::since_start_text(const std::string& input) const {
  std::string list;
  const std::size_t n = ranges_.size();
  for (std::size_t k = 0; k < n; ++k) {
    // With more than five ranges, only the first three, "..." and the last are listed.
    if (n > 5 && k >= 3 && k + 1 < n) {
      if (k == 3) list += ", ...";
      continue;
    }
    if (!list.empty()) list += ", ";
    list += range_text(ranges_[k].first, ranges_[k].second);
  }
  if (more_ranges_) list += ", ...";
  // "Since 00 UTC" is said only when every record starts at midnight, no range ends after a day
  // and frames are shorter than a day.
  const bool from_midnight =
      clocks_.size() == 1 && clocks_.front() == 0 && !ranges_.empty() && ranges_.back().second <= kDay && step_ < kDay;
  const std::string since = from_midnight ? "since 00 UTC of each day" : "since the forecast start";
  const std::string held =
      " (" + list + " from " + clock_list(clocks_, more_clocks_, "and") + "), not over one time step each";
  const std::string kind = first_->time.range.kind;
  if (kind == "avg") {
    // Running means: the mean since the start times the hours since it is the amount since it.
    return "records are averaged " + since + held + ": make " + duration_adjective(step_) + " means of them with " +
           accumulate_command(step_, input);
  }
  if (kind != "accum")
    return "records hold " + kind_noun(first_->time.range) + " " + since + held + ": see what each holds with " +
           look_command(input);
  return "records are accumulated " + since + held + ": de-accumulate them into " + duration_adjective(step_) +
         " amounts with " + accumulate_command(step_, input);
}

std::string LayoutSurvey::lengths_text(const std::string& input) const {
  const RecordTime& first = first_->time;
  const RecordTime& other = other_length_->time;
  const std::string text = "records hold periods of different lengths: record 1 " + time_range_words(first.range) +
                           ", record " + std::to_string(other_length_->number) + " " + time_range_words(other.range) +
                           "; each record must hold exactly its frame's " + duration_adjective(step_) + " step";
  // Only accumulations of positive length can be merged into longer amounts. Any other case points
  // to grib_ls.
  if (first.range.kind != "accum" || other.range.kind != "accum" || first.length() <= 0 || other.length() <= 0) {
    return text + ": see what each holds with " + look_command(input);
  }
  // Steps that hold whole periods of both lengths: the frames' own when they can.
  const std::int64_t step = std::lcm(std::lcm(step_, first.length()), other.length());
  return text + ": accumulations that follow one another without a gap or an overlap make " + duration_adjective(step) +
         " amounts with " + accumulate_command(step, input) +
         (step == step_ ? std::string() : ", then use time step " + hours_option(step));
}

std::string LayoutSurvey::length_text(const std::string& input) const {
  const RecordTime& first = first_->time;
  const std::int64_t length = first.length();
  const std::string words = time_range_words(first.range);
  if (length == 0 && first.range.kind == "accum") {
    // CDO writes a NetCDF amount (ERA5's tp from the CDS) with an empty period: each record holds
    // the hours up to its time, which nothing in the file says.
    const std::string hours =
        spacing_ && *spacing_ > 0 && *spacing_ % kHour == 0 ? hours_option(*spacing_) : std::string("HOURS");
    return "records hold accumulations over no time (" + words + "), as CDO writes an amount from NetCDF that " +
           "says nothing of its period: when each record holds the rain of the " +
           (hours == "HOURS" ? std::string("HOURS") : duration_text(*spacing_)) + " up to its time, make " +
           duration_adjective(step_) + " amounts with `quillmere-accumulate " + "--hours-ending " + hours + " --step " +
           hours_option(step_) + " --year " + std::to_string(year_) + " " + input + " OUT`";
  }
  if (length == 0) {
    const std::string text = "records hold " + kind_noun(first.range) + " over no time (" + words +
                             "): an empty period cannot be a frame's " + duration_adjective(step_) +
                             " step; a tool that rewrote the file may have dropped the period (CDO does so to "
                             "averages)";
    // P2 is a single octet, so a step of more than 255 hours cannot be written back with grib_set.
    if (step_ / kHour > 255) return text + ": see what each holds with " + look_command(input);
    return text + ": when each record holds the " + duration_text(step_) + " from its reference time, `grib_set -s " +
           "indicatorOfUnitOfTimeRange=1,P1=0,P2=" + hours_option(step_) + " " + input + " OUT` restores it";
  }
  std::string text = "records hold " + what_over(first.range, precipitation_) + " (" + words + ")";
  const bool accumulations = first.range.kind == "accum";
  // Tiled means no second record was seen or records follow one another exactly, with no gap or
  // overlap.
  const bool tiled = !spacing_ || *spacing_ == length;
  const std::string frame = ", but a frame is " + duration_text(step_);
  // A time step of the records' own length gives rightly dated frames only when record 1
  // holds the year's first step of that length; accumulations that start before the year are
  // taken into the year's steps by quillmere-accumulate instead.
  const bool whole_hours = length % kHour == 0;
  // Shorter records that cover the whole step can be summed, or for other kinds the time step can
  // be shortened.
  if (length < step_ && tiled) {
    if (accumulations) {
      text += frame + ": make " + duration_adjective(step_) + " amounts with " + accumulate_command(step_, input);
      // The shorter time step is offered only when record 1 starts exactly at the origin, so the
      // frames are dated from the year's first step.
      if (whole_hours && first.start() == origin_) text += " (or use time step " + hours_option(length) + ")";
      return text;
    }
    // Instants averaged over shorter periods can only change the time step. Accumulations have
    // already returned above.
    if (whole_hours && first.start() >= origin_) return text + frame + ": use time step " + hours_option(length);
  }
  // Records shorter than the step and spaced wider than their length leave part of each step
  // uncovered.
  if (length < step_ && spacing_ && *spacing_ > length) {
    // One period every few: the rest of each step is in no record of the file.
    const std::int64_t spacing = *spacing_;
    text +=
        ", one every " + duration_text(spacing) + ": the other " + duration_text(spacing - length) +
        (spacing == step_ ? " of each " + duration_adjective(step_) + " step" : " of every " + duration_text(spacing)) +
        " are not in the file; ";
    if (!accumulations) return text + "download records that hold the whole " + duration_adjective(step_) + " steps";
    return text + "download the records of " + every_text(length) + " and make " + duration_adjective(step_) +
           " amounts of them with " + accumulate_command(step_, "DOWNLOADED.grb");
  }
  // Longer records also serve when they start on a multiple of their own length from the origin.
  if (length > step_ && tiled && whole_hours && floor_mod(first.start() - origin_, length) == 0) {
    // Accumulations starting before the year are first cut to the year's steps by
    // quillmere-accumulate.
    if (accumulations && first.start() < origin_) {
      return text + frame + ": make " + duration_adjective(length) + " amounts of the year's steps with " +
             accumulate_command(length, input) + ", then use time step " + hours_option(length);
    }
    return text + frame + ": use time step " + hours_option(length);
  }
  // Fallback for every other combination of length and spacing.
  return text + (spacing_ && *spacing_ > 0 ? ", one every " + duration_text(*spacing_) : std::string()) + frame +
         ": each record must hold exactly its frame's " + duration_adjective(step_) + " step; download records of " +
         duration_text(step_) + " each";
}

std::string LayoutSurvey::off_steps_text(const std::string& input) const {
  const RecordTime& first = first_->time;
  const std::string words = " (" + time_range_words(first.range) + ")";
  // Instants are off the steps: they can be kept only if some fall on step starts.
  if (first.range.holds == Holds::instant) {
    const std::string text = "records are valid at " + clock_list(clocks_, more_clocks_, "and") + words +
                             ", but a frame stands for the step from " + step_starts_text(step_, "or") +
                             " and its record must be valid at the step's start: ";
    // Records at some of the step starts among the others (hourly analyses for 6-hour frames)
    // are kept by their validity time; else they must be downloaded.
    std::string times;
    bool some_held = false;
    // The grib_copy list is built only when the step divides the day, as HHMM numbers: a 6-hour
    // step gives "0/600/1200/1800".
    if (kDay % step_ == 0) {
      for (std::int64_t t = 0; t < kDay; t += step_) {
        // One record clock at any step start is enough to offer keeping rather than downloading.
        some_held = some_held || std::binary_search(clocks_.begin(), clocks_.end(), t);
        if (!times.empty()) times += '/';
        times += std::to_string(t / kHour * 100);
      }
    }
    if (some_held) {
      return text + "keep the records valid at " + step_starts_text(step_, "and") + " with `grib_copy -w " +
             "validityTime=" + times + " " + input + " OUT`";
    }
    return text + "download the records valid at " + step_starts_text(step_, "and");
  }
  // Periods off the steps cannot be regrouped, so only shorter records can help.
  const std::string text = "records hold the " + duration_adjective(first.length()) + " steps from " +
                           clock_list(clocks_, more_clocks_, "and") + words + ", but a frame holds the step from " +
                           step_starts_text(step_, "or") + ": such steps cannot be made of them; ";
  // Only accumulations can be rebuilt from shorter periods. Other kinds must be downloaded as
  // whole steps.
  if (first.range.kind != "accum")
    return text + "download records that hold the steps from " + step_starts_text(step_, "and");
  return text + "download the rain of shorter periods that fit in them (the hour ending at each hour) and make " +
         duration_adjective(step_) + " amounts of it with " + accumulate_command(step_, "DOWNLOADED.grb");
}

// Nothing is reported until at least one record has been added.
std::optional<SurveyFinding> LayoutSurvey::problem(const std::string& input) const {
  if (!first_) return std::nullopt;
  const RecordTime& first = first_->time;
  // Mixed kinds come first because every later test assumes one kind for the run.
  if (other_holds_) {
    const RecordTime& other = other_holds_->time;
    return SurveyFinding{other_holds_->number,
                         "record 1 holds " + time_range_words(first.range) + " but record " +
                             std::to_string(other_holds_->number) + " holds " + time_range_words(other.range) +
                             ": the records of a run must all be instants, or all periods of one time step; see "
                             "what each holds with " +
                             look_command(input) + " and keep those of one kind"};
  }
  if (first.range.holds == Holds::period) {
    // Ranges of one start and several ends: runs accumulated from a common start, in order or not.
    bool common_start = false;
    // Kept ranges are distinct, so two with the same start must differ in end.
    for (std::size_t k = 1; k < ranges_.size() && !common_start; ++k) {
      for (std::size_t j = 0; j < k && !common_start; ++j) common_start = ranges_[j].first == ranges_[k].first;
    }
    // A common start among the kept ranges counts only together with differing lengths. A shared
    // start between neighbours counts alone.
    if (shared_start_ || (other_length_ && common_start)) {
      return SurveyFinding{shared_start_ ? shared_start_->number : other_length_->number, since_start_text(input)};
    }
    if (other_length_) return SurveyFinding{other_length_->number, lengths_text(input)};
    // With one length throughout, record 1 stands for all.
    if (first.length() != step_) return SurveyFinding{1, length_text(input)};
  }
  // Off-step starts are tested last, for instants and for periods of the right length.
  if (off_steps_) return SurveyFinding{off_steps_->number, off_steps_text(input)};
  return std::nullopt;
}

// Only for a run of precipitation held entirely at instants. A mixed run is already reported by
// problem.
std::optional<std::string> LayoutSurvey::warning() const {
  if (!first_ || !precipitation_ || first_->time.range.holds != Holds::instant || other_holds_) return std::nullopt;
  return "the records hold precipitation at an instant (" + time_range_words(first_->time.range) +
         "), not the amount of a time step: each frame takes its record's value as the amount of the step";
}

}  // namespace quillmere::records
