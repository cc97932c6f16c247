#pragma once
// The four-digit year of a GRIB1 record's reference time. The decoder's inventory line keeps
// two digits of it (d=YYMMDDHH); the record's own octets keep the century too.

#include <cstdint>
#include <optional>
#include <string>

namespace quillmere::ingest {

// The year of the reference time of the GRIB1 record at byte `offset` of `path` (century and
// year of century, octets 25 and 13 of its product definition section). Nothing when the file
// cannot be read there or holds no GRIB1 record at that place: the caller then says what the
// two digits tell.
std::optional<std::int32_t> grib1_reference_year(const std::string& path, std::int64_t offset);

}  // namespace quillmere::ingest
