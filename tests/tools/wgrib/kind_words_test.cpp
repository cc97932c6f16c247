// The words of the inventory kept per kind of record: a kind is the product definition section
// but its reference time, and a record of a kind seen before must get the very words that
// ecCodes would work out for it afresh.
#include "wgrib/kind_words.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "records/inventory_line.h"
#include "support/grib_fixtures.h"
#include "support/tool_run.h"
#include "wgrib/grib_reader.h"

namespace {

using wgrib::KindWords;
using wgrib::KindWordsCache;

// A product definition section of `length` octets (28 and ECMWF-like local octets after 40),
// its length in its first three octets and every other octet telling its place apart.
std::vector<unsigned char> section_of(std::size_t length, unsigned char seed = 0) {
  std::vector<unsigned char> section(length);
  for (std::size_t k = 3; k < length; ++k) section[k] = static_cast<unsigned char>(k * 7 + 3 + seed);
  section[0] = static_cast<unsigned char>(length >> 16);
  section[1] = static_cast<unsigned char>(length >> 8);
  section[2] = static_cast<unsigned char>(length);
  return section;
}

KindWords words_named(const std::string& name) { return {name, "surface", "accum 0-6"}; }

TEST(KindWordsCache, OnlyTheReferenceTimeIsLeftOutOfTheKind) {
  const std::vector<unsigned char> kept = section_of(52);
  KindWordsCache cache;
  cache.keep(kept, words_named("tp"));
  for (std::size_t octet = 1; octet <= kept.size(); ++octet) {
    std::vector<unsigned char> other = kept;
    other[octet - 1] ^= 0x5A;
    // Octets 13 to 17: year of century, month, day, hour, minute; 25: century.
    const bool reference_time = (octet >= 13 && octet <= 17) || octet == 25;
    const KindWords* found = cache.find(other);
    EXPECT_EQ(found != nullptr, reference_time) << "octet " << octet << " changed";
    if (found != nullptr) {
      EXPECT_EQ(found->name, "tp");
    }
  }
  // One local octet more or less is another kind, even when the octets before agree.
  std::vector<unsigned char> longer = kept;
  longer.push_back(0);
  EXPECT_EQ(cache.find(longer), nullptr);
  EXPECT_EQ(cache.find(std::span(kept).first(51)), nullptr);
}

TEST(KindWordsCache, WhenFullTheKindUsedLongestAgoGivesWay) {
  KindWordsCache cache;
  std::vector<std::vector<unsigned char>> kinds;
  for (std::size_t k = 0; k <= KindWordsCache::kKinds; ++k) {
    kinds.push_back(section_of(28, static_cast<unsigned char>(k)));
  }
  for (std::size_t k = 0; k < KindWordsCache::kKinds; ++k)
    cache.keep(kinds[k], words_named("kind " + std::to_string(k)));
  // Every kind found again, its own words, the first last of all: the second is now the one
  // used longest ago.
  for (std::size_t k = 1; k <= KindWordsCache::kKinds; ++k) {
    const std::size_t kind = k % KindWordsCache::kKinds;
    const KindWords* found = cache.find(kinds[kind]);
    ASSERT_NE(found, nullptr) << "kind " << kind;
    EXPECT_EQ(found->name, "kind " + std::to_string(kind));
  }
  cache.keep(kinds.back(), words_named("newest"));
  EXPECT_EQ(cache.find(kinds[1]), nullptr);
  for (std::size_t k = 0; k <= KindWordsCache::kKinds; ++k) {
    if (k != 1) {
      EXPECT_NE(cache.find(kinds[k]), nullptr) << "kind " << k;
    }
  }
  EXPECT_EQ(cache.find(kinds.back())->name, "newest");
}

// The product definition section of a one-message file.
std::vector<unsigned char> section_in(const std::string& message) {
  const auto octet = [&](std::size_t k) { return static_cast<unsigned char>(message[k]); };
  const std::size_t length = std::size_t{octet(8)} << 16 | std::size_t{octet(9)} << 8 | octet(10);
  return {message.begin() + 8, message.begin() + 8 + static_cast<std::ptrdiff_t>(length)};
}

// The inventory of every GRIB1 record of `path` as one text, each record's words taken from
// `kinds`, or worked out afresh for each record when there is none.
std::string inventory_of(const std::filesystem::path& path, KindWordsCache* kinds) {
  wgrib::GribFileReader reader(path.string());
  std::string text;
  long record = 0;
  while (std::optional<wgrib::GribMessage> message = reader.next()) {
    if (message->edition() != 1) continue;
    KindWordsCache fresh;
    quillmere::records::InventoryFields fields = message->inventory_fields(kinds != nullptr ? *kinds : fresh);
    fields.record = ++record;
    text += quillmere::records::inventory_line(fields);
  }
  return text;
}

TEST(InventoryKinds, ARecordOfAKindSeenBeforeTakesItsWords) {
  wgrib_test::TempDir dir;
  const std::string first = wgrib_test::encode_small_records({{{"dataDate", 20170101}, {"dataTime", 0}}});
  wgrib_test::write_file(dir / "in.grb", wgrib_test::encode_small_records({{{"dataDate", 20180705}, {"dataTime", 1800}},
                                                                           {{"dataDate", 20180705}, {"P1", 6}}}));
  KindWordsCache kinds;
  kinds.keep(section_in(first), {"kept", "kept level", "kept range"});
  const std::string lines = inventory_of(dir / "in.grb", &kinds);
  EXPECT_NE(lines.find(":d=18070518:kept:"), std::string::npos) << lines;
  EXPECT_NE(lines.find(":kept level:kept range:"), std::string::npos) << lines;
  // The record of P1 6 is of another kind: its own words.
  EXPECT_NE(lines.find(":tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=6:P2=0:TimeU=1:surface:instant 6:"), std::string::npos)
      << lines;
}

TEST(InventoryKinds, WordsKeptAreThoseWorkedOutAfresh) {
  wgrib_test::TempDir dir;
  std::string file = wgrib_test::encode_small_records(wgrib_test::changing_kind_cases());
  file += wgrib_test::encode_small_records(wgrib_test::inventory_number_cases());
  file += wgrib_test::encode_small_records(wgrib_test::changing_kind_cases());
  file += wgrib_test::encode_grib2() + wgrib_test::encode_reduced_grib1();
  for (const char* sample : {"regular_gg_sfc_grib1", "rotated_ll_sfc_grib1", "regular_gg_sfc_grib1"}) {
    file += wgrib_test::encode_sample(sample);
  }
  wgrib_test::write_file(dir / "in.grb", file);
  KindWordsCache kinds;
  const std::string kept = inventory_of(dir / "in.grb", &kinds);
  const std::string afresh = inventory_of(dir / "in.grb", nullptr);
  EXPECT_EQ(kept, afresh);
  // The file holds the kinds of records it was made to: shortName, level and time range each
  // change part-way.
  for (const char* words : {":tp:", ":t:", ":surface:", ":heightAboveGround:", "accum 0-6", "accum 0-12",
                            "instant 0:", "accum 6-12", "accum 0-30m"}) {
    EXPECT_NE(afresh.find(words), std::string::npos) << words;
  }
}

}  // namespace
