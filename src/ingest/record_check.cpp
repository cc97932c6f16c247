#include "ingest/record_check.h"

#include <cctype>
#include <cstdio>

#include "calendar/gregorian_calendar.h"

namespace quillmere::ingest {
namespace {

using records::Holds;
using records::RecordTime;

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;

std::string field_text(const records::InventoryFields& r) {
  return r.name + " (kpds5=" + std::to_string(r.parameter) + " kpds6=" + std::to_string(r.level_type) +
         " kpds7=" + std::to_string(r.level) + ")";
}

// 1 January 00:00 of the run year, in seconds from the start of day number 0: where the
// frames' steps start.
std::int64_t year_start(const FrameCalendar& calendar) {
  return std::int64_t{calendar::JULIAN(calendar.year, 1, 1)} * kDay;
}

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

// The input named for the other variable (characters 10 to 12 of its file name, the last path
// component, hold the key), in the same folder, when it can be.
std::string renamed_for(const std::string& input, Variable variable) {
  const std::string_view key = file_key(variable);
  const std::string_view other =
      file_key(variable == Variable::precipitation ? Variable::temperature : Variable::precipitation);
  const std::size_t start = input.rfind('/') + 1;  // 0 without a folder
  const std::string_view file_name = std::string_view(input).substr(start);
  if (file_name.size() < 12 || lower(file_name.substr(9, 3)) != key) return "";
  std::string name = input;
  const bool upper = std::isupper(static_cast<unsigned char>(file_name[9])) != 0;
  for (std::size_t k = 0; k < 3; ++k) {
    name[start + 9 + k] = upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(other[k]))) : other[k];
  }
  return name;
}

}  // namespace

RecordCheck::RecordCheck(FrameCalendar calendar, CheckedRun run)
    : calendar_(calendar),
      run_(std::move(run)),
      survey_(year_start(calendar), std::int64_t{calendar.time_step} * kHour,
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
  const std::int64_t step = std::int64_t{calendar_.time_step} * kHour;
  if (k == 1) {
    first_time_ = time;
  } else if (!step_ && time.start() != first_time_.start() + (k - 1) * step) {
    const std::int64_t expected = first_time_.start() + (k - 1) * step;
    step_ = RecordFindings::Stop{
        k, time_text(time, time.start()) + ", expected " + span_text(time, expected) + " (record 1 " +
               (first_time_.range.holds == Holds::instant ? "is " : "") + time_text(first_time_, first_time_.start()) +
               ", then " + records::every_text(step) +
               "): a record is missing, repeated or out of order; see the records' dates with `" + run_.decoder +
               " -s " + run_.input + "`"};
  }
  last_time_ = time;
  if (k == calendar_.frame_limit + 1) first_unconverted_ = time;
}

std::optional<RecordFindings::Stop> RecordCheck::year_stop() const {
  const std::int64_t start = year_start(calendar_);
  if (first_time_.start() == start) return std::nullopt;
  const std::string year = std::to_string(calendar_.year);
  const records::InventoryFields& first = *first_;
  const bool same_century_year = first.year_of_century == calendar_.year % 100;
  char date[16];
  std::snprintf(date, sizeof date, "%02d%02d%02d%02d", first.year_of_century, first.month, first.day, first.hour);
  const std::string held = same_century_year ? time_text(first_time_, first_time_.start())
                                             : "of a year ending in " + std::string(date, 2) + " (d=" + date + ")";
  const std::string must =
      first_time_.range.holds == Holds::instant
          ? "be valid at " + calendar::date_time_text(start)
          : "hold " + calendar::date_time_text(start) + " to " + calendar::date_time_text(start + first_time_.length());
  return RecordFindings::Stop{1, held + ", but the frames of " + year + " start at " + year +
                                     "-01-01 01:00: record 1 must " + must +
                                     "; name the file after the year of its records, or take the records from 1 "
                                     "January with grib_copy -w"};
}

RecordFindings RecordCheck::findings() const {
  RecordFindings f;
  if (records_ == 0) {
    f.warnings.push_back(
        "the decoder printed no inventory on its standard output: the records are not checked against the frame "
        "calendar");
    return f;
  }
  if (field_) {
    f.stop = field_;
    return f;
  }
  if (variable_) {
    f.stop = variable_;
    return f;
  }
  const bool dated = !unchecked_ && !other_line_;
  if (!dated) {
    f.warnings.push_back((other_line_ ? *other_line_ : *unchecked_) + ": the records' dates are not checked");
  } else {
    if (const std::optional<records::SurveyFinding> problem = survey_.problem(run_.input)) {
      f.stop = RecordFindings::Stop{problem->record, problem->text};
      return f;
    }
    if (const std::optional<std::string> warning = survey_.warning()) f.warnings.push_back(*warning);
    if (std::optional<RecordFindings::Stop> stop = year_stop()) {
      f.stop = std::move(stop);
      return f;
    }
    if (step_) {
      f.stop = step_;
      return f;
    }
  }

  const std::int64_t limit = calendar_.frame_limit;
  const std::string every = records::every_text(std::int64_t{calendar_.time_step} * kHour);
  if (records_ > limit) {
    std::string text = std::to_string(records_ - limit) + " records are not converted (records " +
                       std::to_string(limit + 1) + " to " + std::to_string(records_);
    if (dated) {
      text += ", " + times_word(first_time_) + calendar::date_time_text(first_unconverted_.start()) + " to " +
              calendar::date_time_text(last_time_.start());
    }
    text += "): a year has " + std::to_string(limit) + " frames " + every + " (the frame clock counts 365 days)";
    f.warnings.push_back(text);
  } else if (records_ < limit) {
    std::string text = "the file holds " + std::to_string(records_) + " records for the year's " +
                       std::to_string(limit) + " frames: the frames stop after frame " + std::to_string(records_);
    if (dated) {
      text += last_time_.range.holds == Holds::instant ? ", the record valid at " : ", the record of the step from ";
      text += calendar::date_time_text(last_time_.start());
    }
    f.warnings.push_back(text);
  }
  return f;
}

}  // namespace quillmere::ingest
