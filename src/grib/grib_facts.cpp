/*
 * Reads messages with ecCodes until it has the first GRIB1 record's grid, parameter and units and
 * the times of up to eight records. Before each message the declared length is checked against the
 * file, and after each GRIB1 record its point count against its sections, so a corrupt file throws
 * an Error naming the record. If the first message is of another edition, the facts come back at
 * once with only the file and edition set.
 */
#include "grib/grib_facts.h"

#include <eccodes.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "base/error.h"
#include "grib/assertion_guard.h"
#include "grib/cut_message.h"
#include "grib/declared_size.h"
#include "grib/grib_keys.h"
#include "grib/record_time.h"

namespace quillmere::grib {
namespace {

// Records read to tell what they hold: accumulation runs show in the first two or three.
constexpr int kRecordsSurveyed = 8;

using Handle = std::unique_ptr<codes_handle, int (*)(codes_handle*)>;

}  // namespace

GribFacts read_grib_facts(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw Error(path, 0, std::string("cannot open for reading: ") + std::strerror(errno));
  GribFacts facts;
  facts.file = path;
  int records = 0;
  bool timed = true;  // every record read has a single time
  for (;;) {
    // This is set before the length check as well as before the read, so a stop inside either
    // names this record.
    note_reading(path, records + 1);
    if (const std::optional<std::string> cut = declared_length_problem(file.get())) {
      throw Error(path, records + 1, *cut);
    }
    int err = CODES_SUCCESS;
    Handle h(codes_handle_new_from_file(nullptr, file.get(), PRODUCT_GRIB, &err), &codes_handle_delete);
    if (err != CODES_SUCCESS) {
      throw Error(path, 0, std::string("a message cannot be read: ") + codes_get_error_message(err));
    }
    if (!h) break;
    const long edition = get_long(h.get(), "edition");
    if (records == 0 && facts.grid_type.empty()) facts.edition = edition;
    if (edition != 1) {
      if (records == 0) return facts;  // the first message is not GRIB1: the caller says what to do
      continue;
    }
    ++records;
    if (const std::optional<std::string> problem = declared_size_problem(h.get())) {
      throw Error(path, records, *problem);
    }
    const std::optional<records::RecordTime> time = grib::record_time(h.get());
    if (records == 1) facts.first_time = time;
    if (records == 2) facts.second_time = time;
    if (time && timed) {
      facts.times.push_back(*time);
    } else {
      // Once any record lacks a single time, the list stays empty for the rest of the read,
      // because timed never returns to true.
      timed = false;
      facts.times.clear();
    }
    if (records == 1) {
      facts.grid_type = get_string(h.get(), "gridType");
      facts.ni = get_long(h.get(), "Ni");
      facts.nj = get_long(h.get(), "Nj");
      facts.first_latitude = get_double(h.get(), "latitudeOfFirstGridPointInDegrees");
      facts.first_longitude = get_double(h.get(), "longitudeOfFirstGridPointInDegrees");
      facts.last_latitude = get_double(h.get(), "latitudeOfLastGridPointInDegrees");
      facts.last_longitude = get_double(h.get(), "longitudeOfLastGridPointInDegrees");
      facts.i_increment = get_double(h.get(), "iDirectionIncrementInDegrees");
      facts.j_increment = get_double(h.get(), "jDirectionIncrementInDegrees");
      facts.i_scans_negatively = get_long(h.get(), "iScansNegatively") != 0;
      facts.j_scans_positively = get_long(h.get(), "jScansPositively") != 0;
      facts.short_name = get_string(h.get(), "shortName");
      facts.units = get_string(h.get(), "units");
      facts.centre = get_long(h.get(), "centre");
      facts.table = get_long(h.get(), "table2Version");
      facts.parameter = get_long(h.get(), "indicatorOfParameter");
    }
    // Reading stops at kRecordsSurveyed records, or at the second record once the times are off; a
    // single record keeps it reading to the file's end.
    if (records >= 2 && (records == kRecordsSurveyed || !timed)) break;
  }
  // A first GRIB1 message always counts a record, so this is reached only when ecCodes finds no
  // message at all.
  if (records == 0 && facts.edition == 1) throw Error(path, 0, "no GRIB message found");
  facts.records = records;
  return facts;
}

}  // namespace quillmere::grib
