/*
 * Checks whether a GRIB record's declared point count fits what its GRIB1 bitmap or its
 * simple-packed data section holds, and returns a message naming both counts when it does not.
 * Keys are read through get_long and get_string, so a missing key gives a fallback that skips the
 * check.
 */
#include "grib/declared_size.h"

#include "grib/grib_keys.h"

namespace quillmere::grib {

std::optional<std::string> declared_size_problem(codes_handle* h) {
  const long points = get_long(h, "numberOfPoints", -1);
  if (points <= 0) return std::nullopt;
  const long ni = get_long(h, "Ni", -1);
  const long nj = get_long(h, "Nj", -1);
  std::string grid = "its grid declares " + std::to_string(points) + " points";
  if (ni > 0 && nj > 0 && ni != CODES_MISSING_LONG && nj != CODES_MISSING_LONG) {
    grid += " (" + std::to_string(ni) + " x " + std::to_string(nj) + ")";
  }
  if (get_long(h, "bitmapPresent", 0) != 0) {
    // GRIB1's bitmap section: 6 octets of header, then one bit a point.
    const long length = get_long(h, "edition", 1) == 1 ? get_long(h, "section3Length", -1) : -1;
    // A section3Length of 56 gives (56 - 6) * 8 = 400 bits, too few for 401 points; GRIB2 (length
    // -1) or a length under 6 is not checked.
    if (length >= 6 && (length - 6) * 8 < points) {
      return grid + ", but its bitmap holds " + std::to_string((length - 6) * 8) + " bits: the file is corrupt";
    }
    return std::nullopt;
  }
  const long bits = get_long(h, "bitsPerValue", 0);
  if (bits <= 0 || get_string(h, "packingType") != "grid_simple") return std::nullopt;
  const long coded = get_long(h, "numberOfCodedValues", -1);
  if (coded >= 0 && coded < points) {
    return grid + ", but its data section holds " + std::to_string(coded) + " values of " + std::to_string(bits) +
           " bits: the file is corrupt";
  }
  return std::nullopt;
}

}  // namespace quillmere::grib
