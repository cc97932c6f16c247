/*
 * Reads the GRIB messages of the given files in order as one stream and turns each into a Record
 * for Accumulation. next takes a message from read_message, moving on to the next file when one
 * runs out. It then checks the message's declared size, its field (check_field), its period
 * (accumulation_time) and whether it holds accumulations or averages, each against the first
 * record. Only then does it decode the values. The first record's handle, field, name, parameter,
 * bitsPerValue and bitmap are kept, so every later record is compared with them, and averages are
 * multiplied into amounts so that both kinds difference alike.
 */
#include "quillmere_accumulate/input_records.h"

#include <eccodes.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/error.h"
#include "grib/assertion_guard.h"
#include "grib/cut_message.h"
#include "grib/declared_size.h"
#include "grib/grib_keys.h"
#include "grib/record_time.h"
#include "grib/record_values.h"
#include "records/time_range.h"

namespace quillmere_accumulate {
namespace {

using quillmere::grib::get_long;
using quillmere::grib::get_string;

// The packing's step: a stored value is within half of it of the value packed.
double packing_precision(grib_handle* h) {
  // When either key cannot be read, 0 is returned and no rounding is allowed for.
  long binary = 0;
  long decimal = 0;
  if (codes_get_long(h, "binaryScaleFactor", &binary) != CODES_SUCCESS ||
      codes_get_long(h, "decimalScaleFactor", &decimal) != CODES_SUCCESS) {
    return 0;
  }
  // The step between packed values is 2^E / 10^D: binaryScaleFactor -2 and decimalScaleFactor 1
  // give 0.25 / 10 = 0.025.
  return std::ldexp(1.0, static_cast<int>(binary)) / std::pow(10.0, static_cast<double>(decimal));
}

// "the averages", "the maxima": what a period of `kind` holds, for the refusal.
std::string held_text(const std::string& kind) {
  const std::string_view noun = quillmere::records::period_noun(kind);
  // An empty noun means the kind has no name of its own, so the raw kind is shown.
  return noun.empty() ? "periods of kind " + kind : std::string(noun);
}

// The field a message holds, as a message names it: GRIB1's octets, GRIB2's keys.
std::string field_text(grib_handle* h, long edition, const unsigned char* pds) {
  if (edition == 1) {
    // GRIB1 section 1 octets 5, 4, 9 and 10 (indices 4, 3, 8, 9) and a two-octet level: octets 3
    // and 232 give 3 * 256 + 232 = 1000. It needs the 12 octets check_field asks
    // product_definition for.
    return "centre " + std::to_string(pds[4]) + ", table " + std::to_string(pds[3]) + ", parameter " +
           std::to_string(pds[8]) + ", level type " + std::to_string(pds[9]) + ", level " +
           std::to_string(pds[10] * 256L + pds[11]);
  }
  // The text is also the identity check_field compares, so two GRIB2 records count as one field
  // only when all six numbers agree.
  return "centre " + std::to_string(get_long(h, "centre", -1)) + ", discipline " +
         std::to_string(get_long(h, "discipline", -1)) + ", category " +
         std::to_string(get_long(h, "parameterCategory", -1)) + ", parameter " +
         std::to_string(get_long(h, "parameterNumber", -1)) + ", level type " +
         std::to_string(get_long(h, "typeOfFirstFixedSurface", -1)) + ", level " +
         std::to_string(get_long(h, "level", -1));
}

}  // namespace

// Every file is opened here, so a later file that cannot be opened fails before any record is
// read. files_ keeps the order of paths_.
InputRecords::InputRecords(std::vector<std::string> paths, std::optional<std::int64_t> hours_ending)
    : paths_(std::move(paths)), hours_ending_(hours_ending), first_(nullptr, &codes_handle_delete) {
  for (const std::string& path : paths_) {
    File file(std::fopen(path.c_str(), "rb"), &std::fclose);
    // Record number 0 in the error stands for no record, only the file.
    if (!file) throw quillmere::Error(path, 0, std::string("cannot open for reading: ") + std::strerror(errno));
    files_.push_back(std::move(file));
  }
}

InputRecords::~InputRecords() = default;

std::string InputRecords::first_record_text() const {
  // While the first file is still being read, "record 1" cannot be mistaken for a record of
  // another file.
  if (current_ == 0) return "record 1's";
  return "the first record's (record 1 of " + paths_.front() + ")";
}

InputRecords::Handle InputRecords::read_message(std::int64_t number) {
  std::FILE* file = files_[current_].get();
  quillmere::grib::note_reading(path(), number);
  // A message whose declared length runs past the file is refused before ecCodes reads it.
  if (const std::optional<std::string> cut = quillmere::grib::declared_length_problem(file)) {
    throw quillmere::Error(path(), number, *cut);
  }
  int err = CODES_SUCCESS;
  // errno is cleared so that a nonzero value afterwards comes from this read alone.
  errno = 0;
  Handle h(codes_handle_new_from_file(nullptr, file, PRODUCT_GRIB, &err), &codes_handle_delete);
  const int read_errno = errno;
  // A read the system refused (a directory, a disk error) is told by its own cause, not by the
  // "input output problem" ecCodes makes of any of them; EIO when the system left none.
  if (std::ferror(file)) {
    throw quillmere::Error(path(), number,
                           "cannot read: " + std::string(std::strerror(read_errno != 0 ? read_errno : EIO)));
  }
  if (err != CODES_SUCCESS) {
    throw quillmere::Error(path(), number, std::string("truncated or unreadable: ") + codes_get_error_message(err));
  }
  // A null handle without an error is the end of the file. Bytes after the last whole message, if
  // any, make a cut message and are refused.
  if (!h) {
    if (const std::optional<std::string> cut = quillmere::grib::cut_message_problem(file, end_of_messages_)) {
      throw quillmere::Error(path(), number, *cut);
    }
    return h;
  }
  // Kept so that cut_message_problem can tell where the last complete message ended.
  end_of_messages_ = std::ftell(file);
  return h;
}

void InputRecords::check_field(grib_handle* h, std::int64_t number) {
  const long edition = get_long(h, "edition");
  if (edition != 1 && edition != 2) {
    throw quillmere::Error(path(), number, "is GRIB edition " + std::to_string(edition) + ": GRIB1 or GRIB2 is read");
  }
  const unsigned char* pds = nullptr;
  if (edition == 1) {
    pds = quillmere::grib::product_definition(h, 12);
    if (pds == nullptr) throw quillmere::Error(path(), number, "its product definition section is cut short");
  }
  const std::string field = field_text(h, edition, pds);
  // The short name is looked up only where a message names it: ecCodes takes longer for it
  // than for reading the rest of a small record.
  if (!first_) {
    // The first record's identity, kept for every later comparison and for the error text.
    field_ = field;
    name_ = get_string(h, "shortName");
    // GRIB1 gives its parameter from octet 9; GRIB2 uses paramId.
    parameter_ = edition == 1 ? pds[8] : get_long(h, "paramId", 0);
  } else if (field != field_) {
    const std::string name = get_string(h, "shortName");
    // The key must match the edition parameter_ was taken from, which is the first record's
    // edition, not this record's.
    const std::string key = first_ && get_long(first_.get(), "edition") == 1 ? "indicatorOfParameter" : "paramId";
    throw quillmere::Error(path(), number,
                           "holds " + name + " (" + field + "), another field than " + first_record_text() + " " +
                               name_ + " (" + field_ +
                               "): one precipitation field at a time; keep it with "
                               "`grib_copy -w " +
                               key + "=" + std::to_string(parameter_) + " " + path() + " OUT`");
  }
}

InputRecords::Held InputRecords::accumulation_time(grib_handle* h, std::int64_t number) const {
  std::optional<quillmere::records::RecordTime> time = quillmere::grib::record_time(h);
  if (!time) {
    throw quillmere::Error(path(), number,
                           "has " + quillmere::grib::time_coding_text(h) +
                               ", which give no single period: the records are not "
                               "accumulations over periods of fixed length");
  }
  using quillmere::records::Holds;
  const std::string words = quillmere::records::time_range_words(time->range);
  // Only a record of zero length is stretched back. A record with a real period keeps it.
  if (hours_ending_ && time->length() == 0) {
    // Said in the words of the record, so that a message shows both what the file says and
    // what it was taken for.
    time->range.start = time->range.end - *hours_ending_;
    // An instant becomes an accumulation. A zero-length "avg" keeps its kind and so stays a mean.
    if (time->range.holds == Holds::instant) time->range.kind = "accum";
    time->range.holds = Holds::period;
    return {*time, words + ", taken as the " + quillmere::records::duration_text(*hours_ending_) + " ending then"};
  }
  if (time->range.holds == Holds::instant) {
    throw quillmere::Error(path(), number,
                           "holds an instant (" + words +
                               "), not the amount of a period: the records are not "
                               "accumulations; if each holds the amount of the hours ending at its time (a file "
                               "made by CDO from NetCDF), give --hours-ending HOURS");
  }
  // Only these two kinds can be differenced into amounts. Maxima, minima and the like are refused.
  if (time->range.kind != "accum" && time->range.kind != "avg") {
    throw quillmere::Error(path(), number,
                           "holds " + held_text(time->range.kind) + " (" + words +
                               "), not accumulations or averages: the records cannot make amounts");
  }
  return {*time, words};
}

std::optional<Record> InputRecords::next(std::vector<double>& values, const std::function<bool(std::int64_t)>& wanted) {
  Handle h(nullptr, &codes_handle_delete);
  while (true) {
    // count_ + 1 is the number this message will have in its file if one is read.
    h = read_message(count_ + 1);
    if (h) break;
    // Past the last message of the last file the stream ends. Otherwise the next file starts at
    // record 1 with no message read yet.
    if (current_ + 1 == files_.size()) return std::nullopt;
    ++current_;
    count_ = 0;
    end_of_messages_ = 0;
  }
  const std::int64_t number = ++count_;
  if (const std::optional<std::string> problem = quillmere::grib::declared_size_problem(h.get())) {
    throw quillmere::Error(path(), number, *problem);
  }
  check_field(h.get(), number);
  const Held held = accumulation_time(h.get(), number);
  const quillmere::records::RecordTime& time = held.time;
  const bool mean = time.range.kind == "avg";
  // The first record fixes whether the stream is one of averages.
  if (!first_) {
    means_ = mean;
  } else if (mean != means_) {
    throw quillmere::Error(path(), number,
                           "holds " + std::string(mean ? "an average" : "an accumulation") + " (" + held.words +
                               "), where " + first_record_text() + " holds " + (means_ ? "averages" : "accumulations") +
                               ": one kind of period at a time");
  }
  // The first record is always decoded, because it becomes the output's template and gives
  // bitsPerValue and bitmap. A later unwanted record returns an empty span and precision 0.
  if (!wanted(time.start()) && first_) {
    values.clear();
    return Record{path(), number, time.start(), time.end(), held.words, values, 0};
  }
  const bool bitmap = quillmere::grib::decode_values(h.get(), path(), number, values);
  // The precision is scaled along with the values, so the tolerance for negative differences stays
  // in the same units as the amounts.
  double precision = packing_precision(h.get());
  if (mean) {
    // A mean rate since a start, times the seconds since it, is the amount since it: running
    // means then difference as accumulations do (NaN stays NaN).
    const double seconds = static_cast<double>(time.length());
    // A mean rate of 0.001 over a 3600-second period becomes an amount of 3.6.
    for (double& v : values) v *= seconds;
    precision *= seconds;
  }
  if (!first_) {
    // Read only once the first record has been decoded, so that it belongs to the record that is
    // kept as first_.
    bits_ = get_long(h.get(), "bitsPerValue");
    bitmap_ = bitmap;
    first_ = std::move(h);
  }
  return Record{path(), number, time.start(), time.end(), held.words, values, precision};
}

}  // namespace quillmere_accumulate
