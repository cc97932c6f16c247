#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wgrib {

// The words of an inventory line that ecCodes works out from a record's keys: its short name,
// level type and time-range words.
struct KindWords {
  std::string name;             // shortName
  std::string level_text;       // typeOfLevel
  std::string time_range_text;  // from stepType, stepTypeForConversion and stepRange
};

// The words of the kinds of record seen last. ecCodes works them out from the product
// definition section alone, and doing so costs more than all the rest of a record's inventory
// line; yet the records of a year are a handful of kinds (a parameter, a level and a time
// range each) that differ only in the time they refer to. So the words are kept for each kind,
// known by the section's octets with the reference time left out: the date and time (octets
// 13 to 17) and the century (octet 25). Everything else counts, the local octets of ECMWF's
// files after octet 40 too.
class KindWordsCache {
 public:
  // Kinds kept: enough for a day of hourly forecast steps, each its own kind.
  static constexpr std::size_t kKinds = 32;

  // The words kept for the record whose product definition section is `section` (all its
  // octets, octet n at [n - 1]), or nullptr when its kind is not among those kept.
  const KindWords* find(std::span<const unsigned char> section);
  // Keeps `words` for the kind of `section`, in place of the kind found or kept longest ago
  // when all places are taken. Returns the words kept.
  const KindWords& keep(std::span<const unsigned char> section, KindWords words);

 private:
  struct Kind {
    std::vector<unsigned char> octets;  // the section, its reference time blanked
    KindWords words;
    std::uint64_t used = 0;  // when last found or kept
  };
  // `section` in probe_, its reference time blanked.
  void blank_reference_time(std::span<const unsigned char> section);

  std::vector<Kind> kinds_;
  std::vector<unsigned char> probe_;
  std::uint64_t clock_ = 0;
};

}  // namespace wgrib
