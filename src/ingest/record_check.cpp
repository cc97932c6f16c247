#include "ingest/record_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "calendar/gregorian_calendar.h"
#include "ingest/reference_year.h"

namespace quillmere::ingest {
namespace {

using records::Holds;
using records::RecordTime;

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;
// Records named by number in a command, at most: a day of hourly records.
constexpr std::size_t kMostNumbers = 24;

// ecCodes' sort into time order: by reference time, then by the end of the period or the
// forecast step, so that the steps of one forecast follow one another.
constexpr const char* kSortKeys = "'dataDate:i asc,dataTime:i asc,endStep:i asc'";

std::string field_text(const records::InventoryFields& r) {
  return r.name + " (kpds5=" + std::to_string(r.parameter) + " kpds6=" + std::to_string(r.level_type) +
         " kpds7=" + std::to_string(r.level) + ")";
}

// Seconds of the frames' time step (a step of no time, which the configuration refuses, as one
// hour: the messages divide by it).
std::int64_t step_seconds(const FrameCalendar& calendar) {
  return std::int64_t{std::max(calendar.time_step, std::int32_t{1})} * kHour;
}

// 1 January 00:00 of the run year, in seconds from the start of day number 0: where the
// frames' steps start.
std::int64_t year_start(const FrameCalendar& calendar) { return calendar::year_start_seconds(calendar.year); }

// "2017-02-10 18:00" of an instant, "2017-02-10 18:00 to 2017-02-11 00:00" of a period, for a
// record shaped as `shape` whose step starts at `start`.
std::string span_text(const RecordTime& shape, std::int64_t start) {
  if (shape.range.holds == Holds::instant) return calendar::date_time_text(start);
  return calendar::date_time_text(start) + " to " + calendar::date_time_text(start + shape.length());
}

// "valid at ..." or "holds ...": what a record holds.
std::string time_text(const RecordTime& shape, std::int64_t start) {
  return (shape.range.holds == Holds::instant ? "valid at " : "holds ") + span_text(shape, start);
}

// "the steps from" or "valid": how a list of records' times is introduced.
std::string times_word(const RecordTime& shape) {
  return shape.range.holds == Holds::instant ? "valid " : "the steps from ";
}

std::string lower(std::string_view text) {
  std::string l(text);
  for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return l;
}

// Where the file's name starts in `input`: the year and the key are read from the name alone.
std::size_t name_start(const std::string& input) {
  const std::size_t slash = input.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// The input named for the other variable (characters 10 to 12 of its file name, the last path
// component, hold the key), in the same folder, when it can be.
std::string renamed_for(const std::string& input, Variable variable) {
  const std::string_view key = file_key(variable);
  const std::string_view other =
      file_key(variable == Variable::precipitation ? Variable::temperature : Variable::precipitation);
  const std::size_t at = name_start(input) + 9;
  if (input.size() < at + 3 || lower(std::string_view(input).substr(at, 3)) != key) return "";
  std::string name = input;
  const bool upper = std::isupper(static_cast<unsigned char>(input[at])) != 0;
  for (std::size_t k = 0; k < 3; ++k) {
    name[at + k] = upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(other[k]))) : other[k];
  }
  return name;
}

// The input named for `year` (characters 5 to 8 of the name), when it can be.
std::string renamed_for(const std::string& input, std::int32_t year) {
  const std::string digits = std::to_string(year);
  const std::size_t at = name_start(input) + 4;
  if (digits.size() != 4 || input.size() < at + 4) return "";
  return std::string(input).replace(at, 4, digits);
}

// "1/2/3": record numbers as grib_copy -w takes them; "1, 2 and 3" as a text says them.
std::string numbers_text(const std::vector<std::int64_t>& numbers, bool command) {
  std::string text;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (k > 0) text += command ? "/" : k + 1 == numbers.size() ? " and " : ", ";
    text += std::to_string(numbers[k]);
  }
  return text;
}

// ecCodes drops records by their number in the file.
std::string drop_command(const std::vector<std::int64_t>& numbers, const std::string& input) {
  return "`grib_copy -w count!=" + numbers_text(numbers, true) + " " + input + " OUT`";
}

// The steps of the frames from `from` up to `to` that a file lacks, as records shaped as
// `shape` would hold them: "the step from A to B", "the 4 steps from A to B", "the record valid
// at A", "the 4 records valid at A to C".
std::string lacking_text(const RecordTime& shape, std::int64_t from, std::int64_t to, std::int64_t step) {
  const std::int64_t n = (to - from) / step;
  if (shape.range.holds == Holds::instant) {
    if (n == 1) return "the record valid at " + calendar::date_time_text(from);
    return "the " + std::to_string(n) + " records valid at " + calendar::date_time_text(from) + " to " +
           calendar::date_time_text(to - step);
  }
  return (n == 1 ? std::string("the step") : "the " + std::to_string(n) + " steps") + " from " +
         calendar::date_time_text(from) + " to " + calendar::date_time_text(to);
}

// Downloaded records put among the file's, in time order.
std::string sort_in_command(const std::string& input) {
  return std::string("`grib_copy -B ") + kSortKeys + " MISSING.grb " + input + " OUT`";
}

std::int32_t days_of(std::int32_t year) { return calendar::JULIAN(year + 1, 1, 1) - calendar::JULIAN(year, 1, 1); }

}  // namespace

RecordCheck::RecordCheck(FrameCalendar calendar, CheckedRun run)
    : calendar_(calendar),
      run_(std::move(run)),
      survey_({.year = calendar.year, .origin = year_start(calendar), .step = step_seconds(calendar)},
              run_.variable == Variable::precipitation) {}

std::int64_t RecordCheck::reference(const records::InventoryFields& r) const {
  const std::int32_t run_year = calendar_.year;
  std::int32_t year = run_year - run_year % 100 + r.year_of_century;
  if (year - run_year > 50) year -= 100;
  if (run_year - year > 50) year += 100;
  const std::int64_t day_number = calendar::JULIAN(year, r.month, r.day);
  return day_number * kDay + r.hour * kHour;
}

void RecordCheck::line(std::string_view text) {
  ++lines_;
  const std::optional<records::InventoryFields> r = records::parse_inventory_line(text);
  if (r) {
    record(*r);
  } else if (!other_line_ && !text.empty()) {
    other_line_ = "line " + std::to_string(lines_) + " of the decoder's standard output is not an inventory line ('" +
                  std::string(text.substr(0, 60)) + "')";
  }
}

void RecordCheck::record(const records::InventoryFields& r) {
  const std::int64_t k = ++records_;
  if (!first_) first_ = r;
  const records::InventoryFields& first = *first_;
  if (!field_ && (r.parameter != first.parameter || r.level_type != first.level_type || r.level != first.level)) {
    field_ = RecordFindings::Stop{
        k, "records 1 and " + std::to_string(k) + " hold different fields: record 1 is " + field_text(first) +
               ", record " + std::to_string(k) + " is " + field_text(r) +
               "; a run converts one field: keep it with `grib_copy -w indicatorOfParameter=" +
               std::to_string(first.parameter) + ",indicatorOfTypeOfLevel=" + std::to_string(first.level_type) +
               ",level=" + std::to_string(first.level) + " " + run_.input + " OUT`"};
  }
  const std::optional<Variable> held = records::variable_of_field(r.name);
  if (k == 1 && held && *held != run_.variable) {
    const std::string renamed = renamed_for(run_.input, run_.variable);
    const std::string held_name(variable_name(*held));
    const std::string run_name(variable_name(run_.variable));
    variable_ = RecordFindings::Stop{
        1, "record 1 holds " + field_text(r) + ", a " + held_name + " field, but the file name makes this a " +
               run_name + " run (" + std::string(variable_key(run_.variable)) + " in characters 10 to 12): convert " +
               held_name + " under a name that says so" + (renamed.empty() ? std::string() : " (" + renamed + ")") +
               ", or select the " + run_name + " field, e.g. `grib_copy -w shortName=" +
               (run_.variable == Variable::precipitation ? "tp " : "2t ") + run_.input + " OUT`"};
  }
  if (unchecked_) return;
  const std::optional<records::TimeRange> range = records::record_time_range(r);
  if (!range) {
    unchecked_ = "record " + std::to_string(k) + " has time-range indicator " + std::to_string(r.time_range) +
                 " and time unit " + std::to_string(r.time_unit) + ", which give no single validity time";
    return;
  }
  const RecordTime time{reference(r), *range};
  survey_.add(time);
  const std::int64_t step = step_seconds(calendar_);
  if (k == 1) {
    first_time_ = time;
  } else {
    if (!out_of_step_ && time.start() != first_time_.start() + (k - 1) * step) out_of_step_ = Seen{k, time, last_time_};
    const std::int64_t advance = time.start() - last_time_.start();
    if (advance < 0 && !backward_) backward_ = Seen{k, time, last_time_};
    if (advance == 0 && ++repeats_ <= static_cast<std::int64_t>(kMostNumbers)) repeated_.push_back(k);
    if (advance > step && advance % step == 0) {
      ++gaps_;
      missing_steps_ += advance / step - 1;
    }
  }
  if (!year_start_record_ && time.start() == year_start(calendar_)) year_start_record_ = k;
  last_time_ = time;
  if (k == calendar_.frame_limit + 1) first_unconverted_ = time;
}

// Records 1 to k - 1 lie before the year, and record k holds its first step.
std::string RecordCheck::early_start_text() const {
  const std::int64_t origin = year_start(calendar_);
  const std::int64_t step = step_seconds(calendar_);
  const std::int64_t k = *year_start_record_;
  const std::int64_t before = k - 1;
  const bool instant = first_time_.range.holds == Holds::instant;
  const std::string year = std::to_string(calendar_.year);
  const std::string from = calendar::date_time_text(first_time_.start());
  std::string text;
  if (before == 1) {
    text = time_text(first_time_, first_time_.start());
  } else if (instant) {
    // One step apart up to the year's first, the last of them is valid a step before it.
    const bool in_step = first_time_.start() + before * step == origin;
    text = "records 1 to " + std::to_string(before) + " are valid " +
           (in_step ? "at " + from + " to " + calendar::date_time_text(origin - step) : "from " + from);
  } else {
    text = "records 1 to " + std::to_string(before) + " hold " + from + " to " + calendar::date_time_text(origin);
  }
  text += ", before " + year + " (record " + std::to_string(k) + " " +
          (instant ? "is valid at its first step's start, " + calendar::date_time_text(origin)
                   : "holds its first step, " + span_text(first_time_, origin)) +
          "): frame 1 is the year's first step; ";
  if (first_time_.range.kind == "accum") {
    return text + "keep the steps of " + year + " with `quillmere-accumulate --step " +
           std::to_string(calendar_.time_step) + " --year " + year + " " + run_.input + " OUT`";
  }
  const std::string them = before == 1 ? "it" : "them";
  if (before > static_cast<std::int64_t>(kMostNumbers)) {
    return text + "drop " + them +
           (instant ? ", e.g. with `cdo -s selyear," + year + " " + run_.input + " OUT`" : std::string());
  }
  std::vector<std::int64_t> numbers;
  for (std::int64_t n = 1; n <= before; ++n) numbers.push_back(n);
  return text + "drop " + them + " with " + drop_command(numbers, run_.input);
}

// Record 1 holds a step of the run year after its first: the file lacks the steps before it.
std::string RecordCheck::late_start_text() const {
  const std::int64_t origin = year_start(calendar_);
  const std::int64_t step = step_seconds(calendar_);
  const bool one = first_time_.start() - origin == step;
  return time_text(first_time_, first_time_.start()) + ", but the frames of " + std::to_string(calendar_.year) +
         " start at " + std::to_string(calendar_.year) + "-01-01 01:00: record 1 must " +
         (first_time_.range.holds == Holds::instant ? "be valid at " : "hold ") + span_text(first_time_, origin) +
         "; the file lacks " + lacking_text(first_time_, origin, first_time_.start(), step) +
         " at the start of the year: download " + (one ? "it" : "them") + " and sort " + (one ? "it" : "them") +
         " in with " + sort_in_command(run_.input);
}

std::optional<std::int64_t> RecordCheck::first_start_in_its_century() const {
  const records::InventoryFields& first = *first_;
  const std::optional<std::int32_t> year = grib1_reference_year(run_.input, first.offset);
  if (!year || *year % 100 != first.year_of_century) return std::nullopt;
  return std::int64_t{calendar::JULIAN(*year, first.month, first.day)} * kDay + first.hour * kHour +
         first_time_.range.start;
}

std::string RecordCheck::other_year_text(std::optional<std::int64_t> start, bool escapable) const {
  const records::InventoryFields& first = *first_;
  char date[16];
  std::snprintf(date, sizeof date, "%02d%02d%02d%02d", first.year_of_century, first.month, first.day, first.hour);
  const std::string run_year = std::to_string(calendar_.year);
  const std::int64_t held = start.value_or(first_time_.start());
  const std::int32_t records_year = calendar::year_of(held);
  std::string text =
      start ? time_text(first_time_, held) + " (d=" + date + "): the records are of " + std::to_string(records_year)
            : "of a year ending in " + std::string(date, 2) + " (d=" + date + ")";
  text += ", but the file name says " + run_year +
          " (characters 5 to 8), and the frames are dated by it: name the file after ";
  const std::string renamed = start ? renamed_for(run_.input, records_year) : "";
  text += renamed.empty() ? "the year of its records" : "its records' year, `mv " + run_.input + " " + renamed + "`";
  const std::int64_t records_origin = calendar::year_start_seconds(records_year);
  const std::int64_t step = step_seconds(calendar_);
  if (held != records_origin) {
    if (!start || held < records_origin || (held - records_origin) % step != 0) {
      return text + ", and start it with the step from 1 January 00:00";
    }
    return text + ", and download " + lacking_text(first_time_, records_origin, held, step) +
           " at the start of that year, which it lacks";
  }
  if (escapable) return text;
  return text + " (its year has " + std::to_string(days_of(records_year)) + " days and " + run_year + " " +
         std::to_string(days_of(calendar_.year)) + ": as " + run_year +
         "'s, its days after 28 February would be dated a day off)";
}

std::optional<RecordCheck::Problem> RecordCheck::year_problem() const {
  const std::int64_t origin = year_start(calendar_);
  const std::int64_t start = first_time_.start();
  if (start == origin) {
    // The inventory line's two digits of the year fit the run year; the record's own octets may
    // still say another century (2018's records in a file named glb_1918_pcp.grb).
    const std::optional<std::int64_t> own = first_start_in_its_century();
    if (!own || calendar::year_of(*own) == calendar_.year) return std::nullopt;
    const bool laid_out = days_of(calendar::year_of(*own)) == days_of(calendar_.year);
    std::string text = other_year_text(own, laid_out);
    return Problem{{1, std::move(text)}, laid_out};
  }
  if (start < origin && year_start_record_) return Problem{{1, early_start_text()}, false};
  if (calendar::year_of(start) == calendar_.year) return Problem{{1, late_start_text()}, false};
  // Another year's records: converted as the run year's, they are rightly dated within the year
  // when they start on its 1 January 00:00 and the year is as long.
  const std::optional<std::int64_t> own = first_start_in_its_century();
  const std::int64_t held = own.value_or(start);
  const std::int32_t records_year = calendar::year_of(held);
  const bool laid_out =
      held == calendar::year_start_seconds(records_year) && days_of(records_year) == days_of(calendar_.year);
  std::string text = other_year_text(own, laid_out);
  return Problem{{1, std::move(text)}, laid_out};
}

RecordFindings::Stop RecordCheck::order_stop() const {
  const Seen& b = *backward_;
  return {b.record, time_text(b.time, b.time.start()) + ", after record " + std::to_string(b.record - 1) + ", which " +
                        (b.previous.range.holds == Holds::instant ? "is " : "") +
                        time_text(b.previous, b.previous.start()) +
                        ": the records are not in time order; sort them with `grib_copy -B " + kSortKeys + " " +
                        run_.input + " OUT`"};
}

std::optional<RecordFindings::Stop> RecordCheck::step_stop() const {
  if (!out_of_step_ || (backward_ && backward_->record <= out_of_step_->record)) return std::nullopt;
  const Seen& s = *out_of_step_;
  const std::int64_t step = step_seconds(calendar_);
  const std::int64_t expected = first_time_.start() + (s.record - 1) * step;
  std::string text = time_text(s.time, s.time.start()) + ", expected " + span_text(s.time, expected) + " (record 1 " +
                     (first_time_.range.holds == Holds::instant ? "is " : "") +
                     time_text(first_time_, first_time_.start()) + ", then " + records::every_text(step) + "): ";
  const std::int64_t advance = s.time.start() - s.previous.start();
  const std::string look = "see the records' dates with `" + run_.decoder + " -s " + run_.input + "`";
  if (advance == 0) {
    if (repeats_ == 1) {
      text += "record " + std::to_string(s.record) + " repeats the step of record " + std::to_string(s.record - 1) +
              "; drop it with " + drop_command(repeated_, run_.input);
    } else if (repeats_ <= static_cast<std::int64_t>(kMostNumbers)) {
      text += std::to_string(repeats_) + " records repeat the step of the one before them (records " +
              numbers_text(repeated_, false) + "); drop them with " + drop_command(repeated_, run_.input);
    } else {
      // Too many to name: CDO keeps the first record of each time.
      text += std::to_string(repeats_) + " records repeat the step of the one before them (records " +
              std::to_string(repeated_[0]) + ", " + std::to_string(repeated_[1]) + ", " + std::to_string(repeated_[2]) +
              ", ...); drop them with `SKIP_SAME_TIME=1 cdo -s mergetime " + run_.input + " OUT`";
    }
  } else if (advance > step && advance % step == 0) {
    const bool one = advance == 2 * step;
    text += "the file lacks " + lacking_text(s.time, s.previous.start() + step, s.time.start(), step) + ": download " +
            (one ? "it" : "them") + " and sort " + (one ? "it" : "them") + " in with " + sort_in_command(run_.input);
    if (gaps_ > 1) {
      text += " (" + std::to_string(gaps_ - 1) + (gaps_ > 2 ? " more gaps follow, " : " more gap follows, ") +
              std::to_string(missing_steps_) + " steps missing in all: " + look + ")";
    }
  } else {
    text += "a record is missing, repeated or out of order; " + look;
  }
  return RecordFindings::Stop{s.record, text};
}

std::string RecordCheck::count_warning(bool in_step) const {
  const std::int64_t limit = calendar_.frame_limit;
  const std::string every = records::every_text(step_seconds(calendar_));
  if (records_ > limit) {
    std::string text = std::to_string(records_ - limit) + " records are not converted (records " +
                       std::to_string(limit + 1) + " to " + std::to_string(records_);
    if (in_step) {
      text += ", " + times_word(first_time_) + calendar::date_time_text(first_unconverted_.start()) + " to " +
              calendar::date_time_text(last_time_.start());
    }
    return text + "): a year has " + std::to_string(limit) + " frames " + every + " (the frame clock counts 365 days)";
  }
  if (records_ < limit) {
    std::string text = "the file holds " + std::to_string(records_) + " records for the year's " +
                       std::to_string(limit) + " frames: the frames stop after frame " + std::to_string(records_);
    if (in_step) {
      text += last_time_.range.holds == Holds::instant ? ", the record valid at " : ", the record of the step from ";
      text += calendar::date_time_text(last_time_.start());
    }
    return text;
  }
  return "";
}

RecordFindings RecordCheck::findings() const {
  RecordFindings f;
  if (records_ == 0) {
    f.warnings.push_back(
        "the decoder printed no inventory on its standard output: the records are not checked against the frame "
        "calendar");
    return f;
  }
  const std::int64_t limit = calendar_.frame_limit;
  std::vector<Problem> problems;
  // What lies past the year's frames changes none of them.
  const auto unless_past_the_frames = [&](RecordFindings::Stop stop) {
    const bool past = stop.record > limit;
    if (past) {
      stop.text += "; record " + std::to_string(stop.record) + " comes after the year's " + std::to_string(limit) +
                   " frames, and is not converted";
    }
    problems.push_back({std::move(stop), past});
  };
  if (field_) unless_past_the_frames(*field_);
  if (variable_) problems.push_back({*variable_, false});
  const bool dated = !unchecked_ && !other_line_;
  if (!dated) {
    f.warnings.push_back((other_line_ ? *other_line_ : *unchecked_) + ": the records' dates are not checked");
  } else {
    if (const std::optional<records::SurveyFinding> problem = survey_.problem(run_.input)) {
      unless_past_the_frames({problem->record, problem->text});
    }
    if (const std::optional<std::string> warning = survey_.warning()) f.warnings.push_back(*warning);
    // Records out of order among the frames: where record 1 and the steps stand says nothing
    // until they are sorted.
    if (!backward_ || backward_->record > limit) {
      if (std::optional<Problem> year = year_problem()) problems.push_back(std::move(*year));
      if (std::optional<RecordFindings::Stop> step = step_stop()) unless_past_the_frames(std::move(*step));
    }
    if (backward_) unless_past_the_frames(order_stop());
  }
  for (Problem& p : problems) {
    if (!p.escapable && !f.stop) f.stop = std::move(p.stop);
    if (p.escapable) f.escapable.push_back(std::move(p.stop));
  }
  const bool in_step = dated && !out_of_step_ && first_time_.start() == year_start(calendar_);
  if (std::string count = count_warning(in_step); !count.empty()) f.warnings.push_back(std::move(count));
  return f;
}

}  // namespace quillmere::ingest
