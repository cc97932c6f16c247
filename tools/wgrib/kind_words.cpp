#include "wgrib/kind_words.h"

#include <algorithm>
#include <utility>

namespace wgrib {
namespace {

// The octets of a GRIB1 product definition section that give the reference time, 0-based:
// year of century, month, day, hour and minute (octets 13 to 17), and the century (octet 25).
constexpr std::size_t kReferenceTime[] = {12, 13, 14, 15, 16, 24};

}  // namespace

void KindWordsCache::blank_reference_time(std::span<const unsigned char> section) {
  probe_.assign(section.begin(), section.end());
  for (const std::size_t octet : kReferenceTime) {
    if (octet < probe_.size()) probe_[octet] = 0;
  }
}

const KindWords* KindWordsCache::find(std::span<const unsigned char> section) {
  blank_reference_time(section);
  for (Kind& kind : kinds_) {
    if (kind.octets == probe_) {
      kind.used = ++clock_;
      return &kind.words;
    }
  }
  return nullptr;
}

const KindWords& KindWordsCache::keep(std::span<const unsigned char> section, KindWords words) {
  blank_reference_time(section);
  Kind* place = nullptr;
  if (kinds_.size() < kKinds) {
    place = &kinds_.emplace_back();
  } else {
    place =
        &*std::min_element(kinds_.begin(), kinds_.end(), [](const Kind& a, const Kind& b) { return a.used < b.used; });
  }
  place->octets = probe_;
  place->words = std::move(words);
  place->used = ++clock_;
  return place->words;
}

}  // namespace wgrib
