#include "ingest/record_check.h"

#include <cstdio>

#include "calendar/gregorian_calendar.h"

namespace quillmere::ingest {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;

std::string field_text(const InventoryRecord& r) {
  return r.name + " (kpds5=" + std::to_string(r.parameter) + " kpds6=" + std::to_string(r.level_type) +
         " kpds7=" + std::to_string(r.level) + ")";
}

std::string step_text(std::int32_t hours) {
  return hours == 1 ? std::string("every hour") : "every " + std::to_string(hours) + " hours";
}

}  // namespace

std::string validity_text(std::int64_t seconds) {
  const auto day_number = static_cast<std::int32_t>(seconds / kDay);
  const std::int64_t in_day = seconds % kDay;
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  calendar::GREGORIAN(day_number, year, month, day);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, static_cast<int>(in_day / kHour),
                static_cast<int>(in_day % kHour / 60));
  return text;
}

RecordCheck::RecordCheck(FrameCalendar calendar, std::string input) : calendar_(calendar), input_(std::move(input)) {}

std::int64_t RecordCheck::validity(const InventoryRecord& r, std::int64_t offset) const {
  const std::int32_t run_year = calendar_.year;
  std::int32_t year = run_year - run_year % 100 + r.year_of_century;
  if (year - run_year > 50) year -= 100;
  if (run_year - year > 50) year += 100;
  const std::int64_t day_number = calendar::JULIAN(year, r.month, r.day);
  return day_number * kDay + r.hour * kHour + offset;
}

void RecordCheck::line(std::string_view text) {
  ++lines_;
  const std::optional<InventoryRecord> r = parse_inventory_line(text);
  if (r) {
    record(*r);
  } else if (!other_line_ && !text.empty()) {
    other_line_ = "line " + std::to_string(lines_) + " of the decoder's standard output is not an inventory line ('" +
                  std::string(text.substr(0, 60)) + "')";
  }
}

void RecordCheck::record(const InventoryRecord& r) {
  const std::int64_t k = ++records_;
  if (!first_) first_ = r;
  const InventoryRecord& first = *first_;
  if (!field_ && (r.parameter != first.parameter || r.level_type != first.level_type || r.level != first.level)) {
    field_ = RecordFindings::Stop{
        k, "records 1 and " + std::to_string(k) + " hold different fields: record 1 is " + field_text(first) +
               ", record " + std::to_string(k) + " is " + field_text(r) +
               "; a run converts one field: keep it with `grib_copy -w indicatorOfParameter=" +
               std::to_string(first.parameter) + ",indicatorOfTypeOfLevel=" + std::to_string(first.level_type) +
               ",level=" + std::to_string(first.level) + " " + input_ + " OUT`"};
  }
  if (unchecked_) return;
  const std::optional<std::int64_t> offset = validity_offset_seconds(r);
  if (!offset) {
    unchecked_ = "record " + std::to_string(k) + " has time-range indicator " + std::to_string(r.time_range) +
                 " and time unit " + std::to_string(r.time_unit) + ", which give no single validity time";
    return;
  }
  const std::int64_t valid = validity(r, *offset);
  const std::int64_t step = std::int64_t{calendar_.time_step} * kHour;
  if (k == 1) {
    first_valid_ = valid;
  } else if (!step_ && valid != first_valid_ + (k - 1) * step) {
    step_ = RecordFindings::Stop{
        k, "valid at " + validity_text(valid) + ", expected " + validity_text(first_valid_ + (k - 1) * step) +
               " (record 1 is valid at " + validity_text(first_valid_) + ", then " + step_text(calendar_.time_step) +
               "): a record is missing, repeated or out of order; see the records' dates with `wgrib " + input_ + "`"};
  }
  last_valid_ = valid;
  if (k == calendar_.frame_limit + 1) first_unconverted_valid_ = valid;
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
  const bool dated = !unchecked_ && !other_line_;
  if (!dated) {
    f.warnings.push_back((other_line_ ? *other_line_ : *unchecked_) + ": the records' dates are not checked");
  } else {
    const std::int64_t start = std::int64_t{calendar::JULIAN(calendar_.year, 1, 1)} * kDay;
    const std::int64_t step = std::int64_t{calendar_.time_step} * kHour;
    if (first_valid_ < start || first_valid_ > start + step) {
      const std::string year = std::to_string(calendar_.year);
      const InventoryRecord& first = *first_;
      const bool same_century_year = first.year_of_century == calendar_.year % 100;
      char date[16];
      std::snprintf(date, sizeof date, "%02d%02d%02d%02d", first.year_of_century, first.month, first.day, first.hour);
      const std::string valid = same_century_year ? "valid at " + validity_text(first_valid_)
                                                  : "of a year ending in " + std::string(date, 2) + " (d=" + date + ")";
      f.stop = RecordFindings::Stop{1, valid + ", but the frames of " + year + " start at " + year +
                                           "-01-01 01:00: record 1 must be valid between " + validity_text(start) +
                                           " and " + validity_text(start + step) +
                                           "; name the file after the year of its records, or take the "
                                           "records from 1 January with grib_copy -w"};
      return f;
    }
    if (step_) {
      f.stop = step_;
      return f;
    }
  }

  const std::int64_t limit = calendar_.frame_limit;
  if (records_ > limit) {
    std::string text = std::to_string(records_ - limit) + " records are not converted (records " +
                       std::to_string(limit + 1) + " to " + std::to_string(records_);
    if (dated) text += ", valid " + validity_text(first_unconverted_valid_) + " to " + validity_text(last_valid_);
    text += "): a year has " + std::to_string(limit) + " frames " + step_text(calendar_.time_step) +
            " (the frame clock counts 365 days)";
    f.warnings.push_back(text);
  } else if (records_ < limit) {
    std::string text = "the file holds " + std::to_string(records_) + " records for the year's " +
                       std::to_string(limit) + " frames: the frames stop after frame " + std::to_string(records_);
    if (dated) text += ", the record valid at " + validity_text(last_valid_);
    f.warnings.push_back(text);
  }
  return f;
}

}  // namespace quillmere::ingest
