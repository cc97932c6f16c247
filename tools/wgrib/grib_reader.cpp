/*
 * Walks a GRIB file one message at a time through ecCodes and reads what an inventory line and a
 * value dump need. GribFileReader::next checks the declared length, has ecCodes read the message,
 * checks its declared size, and wraps the handle with the file name and message number in a
 * GribMessage. Its getters read keys or raw product definition octets and report failures through
 * fail, which names the file, record or message, and the byte offset. inventory_fields reuses the
 * worded fields of product definitions already seen, through a cache.
 */
#include "wgrib/grib_reader.h"

#include <eccodes.h>

#include <cerrno>

#include "base/error.h"
#include "grib/assertion_guard.h"
#include "grib/cut_message.h"
#include "grib/declared_size.h"
#include "grib/grib_keys.h"
#include "wgrib/system_error_text.h"
#include "wgrib/time_range_words.h"

namespace wgrib {
namespace {

// A plain function, so that it fits the function-pointer deleter type of the handle's unique_ptr.
void delete_handle(grib_handle* handle) { codes_handle_delete(handle); }

std::string message_label(const std::string& file, long number) {
  return "'" + file + "': message " + std::to_string(number);
}

}  // namespace

GribMessage::GribMessage(std::unique_ptr<grib_handle, void (*)(grib_handle*)> handle, std::string file, long number)
    : handle_(std::move(handle)), file_(std::move(file)), number_(number) {}

const unsigned char* GribMessage::product_definition() const {
  // Octets 1 to 23: up to the number included in an average.
  constexpr std::size_t kOctetsUsed = 23;
  // A null result is what inventory_fields reports as a product definition cut short.
  return quillmere::grib::product_definition(handle_.get(), kOctetsUsed);
}

void GribMessage::fail(const std::string& what, int code) const {
  // Once set_record has given the message a record number, errors name that record; before then,
  // they name the message's place among all messages read.
  std::string where =
      record_ > 0 ? "'" + file_ + "': record " + std::to_string(record_) : message_label(file_, number_);
  long at = 0;
  // The byte offset is added only when ecCodes can give it, so a second failing key cannot hide
  // the first error.
  if (codes_get_long(handle_.get(), "offset", &at) == CODES_SUCCESS) where += " (at byte " + std::to_string(at) + ")";
  // A GRIB1 record without a grid section names one of the predefined grids; ecCodes knows some.
  const unsigned char* pds = product_definition();
  // In GRIB1, the top bit of product definition octet 8 flags a grid section, and octet 7 numbers
  // the grid. When the bit is clear, this message replaces ecCodes' own error, whatever `what`
  // was.
  if (pds != nullptr && (pds[7] & 0x80) == 0) {
    throw quillmere::Error("", 0,
                           where + " cannot be decoded: it has no grid section and refers to predefined grid " +
                               std::to_string(pds[6]) +
                               ", which ecCodes does not define; write the file again with its grid included");
  }
  throw quillmere::Error("", 0, where + ": " + what + ": " + codes_get_error_message(code));
}

long GribMessage::required_long(const char* key) const {
  long value = 0;
  // fail always throws, so the value is returned only when the key was read.
  if (const int err = codes_get_long(handle_.get(), key, &value); err != CODES_SUCCESS) {
    fail(std::string("cannot read key ") + key, err);
  }
  return value;
}

long GribMessage::edition() const { return required_long("edition"); }
long GribMessage::offset() const { return required_long("offset"); }
long GribMessage::data_date() const { return required_long("dataDate"); }
long GribMessage::data_time() const { return required_long("dataTime"); }

std::string GribMessage::short_name() const { return quillmere::grib::get_string(handle_.get(), "shortName"); }

std::span<const unsigned char> GribMessage::whole_product_definition() const {
  const void* bytes = nullptr;
  std::size_t size = 0;
  // Section 0 takes 8 bytes; the product definition section follows, its length in its first
  // three octets. A section shorter than the 28 octets every GRIB1 one has is not trusted.
  constexpr std::size_t kSection0 = 8;
  constexpr std::size_t kShortest = 28;
  // An empty span means no usable section, and inventory_fields then uses no cache.
  if (codes_get_message(handle_.get(), &bytes, &size) != CODES_SUCCESS || size < kSection0 + kShortest) return {};
  const auto* section = static_cast<const unsigned char*>(bytes) + kSection0;
  // The length's three octets are big-endian: 0, 0, 28 is a 28-octet section.
  const std::size_t length = std::size_t{section[0]} << 16 | std::size_t{section[1]} << 8 | section[2];
  // The declared length must fit within the bytes after section 0, so the span never reaches past
  // the message.
  if (length < kShortest || size - kSection0 < length) return {};
  return {section, length};
}

KindWords GribMessage::kind_words(const quillmere::records::InventoryFields& f) const {
  using quillmere::grib::get_string;
  KindWords words;
  words.name = short_name();
  words.level_text = get_string(handle_.get(), "typeOfLevel");
  // ecCodes gives stepRange in hours only; for units below an hour the octets give it without
  // ecCodes' error message.
  const std::string step_type = get_string(handle_.get(), "stepType");
  const std::string step_range = unit_below_hour(f.time_unit)
                                     ? step_range_from_octets({f.time_range, f.p1, f.p2, f.time_unit})
                                     : get_string(handle_.get(), "stepRange");
  // stepTypeForConversion is read only for instantaneous fields; other step types pass an empty
  // string.
  const std::string conversion_type =
      step_type == "instant" ? get_string(handle_.get(), "stepTypeForConversion") : std::string();
  words.time_range_text = time_range_words(step_type, conversion_type, step_range);
  return words;
}

quillmere::records::InventoryFields GribMessage::inventory_fields(KindWordsCache& kinds) const {
  const unsigned char* pds = product_definition();
  if (pds == nullptr) fail("the product definition section is cut short", CODES_PREMATURE_END_OF_FILE);
  quillmere::records::InventoryFields f;
  f.offset = offset();
  // dataDate first: a message lacking both keys is said to lack dataDate.
  const long date = data_date();
  quillmere::records::set_reference_time(f, date, data_time());
  // GRIB1 product definition octets 9 to 23: parameter, level type, the two-octet level, time
  // unit, P1, P2, time range indicator and the two-octet count in the average. For example, level
  // octets 3 and 232 give 3 * 256 + 232 = 1000.
  f.parameter = pds[8];
  f.level_type = pds[9];
  f.level = pds[10] * 256L + pds[11];
  f.time_unit = pds[17];
  f.p1 = pds[18];
  f.p2 = pds[19];
  f.time_range = pds[20];
  f.averaged = pds[21] * 256L + pds[22];
  // The words of a kind of record seen before are taken as they were worked out then.
  const std::span<const unsigned char> section = whole_product_definition();
  // The whole section is the cache key, so records with identical product definitions share their
  // words.
  const KindWords* words = section.empty() ? nullptr : kinds.find(section);
  KindWords made;
  if (words == nullptr) {
    made = kind_words(f);
    // Without a key, the words are used once and not kept. Otherwise made is moved into the cache,
    // and words points at the kept copy.
    words = section.empty() ? &made : &kinds.keep(section, std::move(made));
  }
  f.name = words->name;
  f.level_text = words->level_text;
  f.time_range_text = words->time_range_text;
  return f;
}

GridShape GribMessage::shape() const {
  grib_handle* h = handle_.get();
  long pl_present = 0;
  // A failed PLPresent read counts as a regular grid.
  const bool reduced = codes_get_long(h, "PLPresent", &pl_present) == CODES_SUCCESS && pl_present != 0;
  long ni = 0;
  long nj = 0;
  // Reduced grids code Ni as missing; spectral and other gridless
  // representations have no Ni at all. Both are printed as a flat list.
  if (!reduced && codes_get_long(h, "Ni", &ni) == CODES_SUCCESS && codes_get_long(h, "Nj", &nj) == CODES_SUCCESS &&
      ni != CODES_MISSING_LONG && nj != CODES_MISSING_LONG && ni > 0 && nj > 0) {
    // Ni fills the columns and Nj the rows.
    return {ni, nj};
  }
  std::size_t points = 0;
  if (const int err = codes_get_size(h, "values", &points); err != CODES_SUCCESS) {
    fail("cannot count the values", err);
  }
  // Any other layout becomes one row of every value, so a 10000-point reduced grid gives {10000,
  // 1}.
  return {static_cast<long>(points), 1};
}

void GribMessage::read_values(std::vector<double>& values, double missing) const {
  grib_handle* h = handle_.get();
  // Set before decoding, so that points the bitmap marks as missing come out as `missing`.
  if (const int err = codes_set_double(h, "missingValue", missing); err != CODES_SUCCESS) {
    fail("cannot set the missing value", err);
  }
  std::size_t count = 0;
  if (const int err = codes_get_size(h, "values", &count); err != CODES_SUCCESS) {
    fail("cannot count the values", err);
  }
  values.resize(count);
  std::size_t got = count;
  if (const int err = codes_get_double_array(h, "values", values.data(), &got); err != CODES_SUCCESS) {
    fail("cannot decode the values", err);
  }
  // Shrinks the vector to the count ecCodes actually wrote.
  values.resize(got);
}

GribFileReader::GribFileReader(std::string path)
    : path_(std::move(path)), file_(std::fopen(path_.c_str(), "rb"), &std::fclose) {
  if (!file_) {
    throw quillmere::Error("", 0, describe_system_error("cannot open input file", path_, errno));
  }
}

std::optional<GribMessage> GribFileReader::next() {
  quillmere::grib::note_reading(path_, count_ + 1);
  // A problem found in the declared length ends the read under this message's label, before
  // ecCodes is asked for the message.
  if (const std::optional<std::string> cut = quillmere::grib::declared_length_problem(file_.get())) {
    throw quillmere::Error("", 0, message_label(path_, count_ + 1) + ": " + *cut);
  }
  int err = CODES_SUCCESS;
  grib_handle* raw = codes_handle_new_from_file(nullptr, file_.get(), PRODUCT_GRIB, &err);
  // The handle is wrapped at once, so it is freed on every throw below.
  std::unique_ptr<grib_handle, void (*)(grib_handle*)> handle(raw, &delete_handle);
  const long number = count_ + 1;
  // An ecCodes error comes first, before any null-handle case.
  if (err != CODES_SUCCESS) {
    throw quillmere::Error("", 0,
                           message_label(path_, number) + ": truncated or unreadable: " + codes_get_error_message(err));
  }
  if (!handle) {
    // A null handle with no error is the end of input, unless the stream failed or
    // cut_message_problem finds a cut message after end_of_messages_.
    if (std::ferror(file_.get())) {
      throw quillmere::Error("", 0, describe_system_error("cannot read input file", path_, EIO));
    }
    if (const std::optional<std::string> cut = quillmere::grib::cut_message_problem(file_.get(), end_of_messages_)) {
      throw quillmere::Error("", 0, message_label(path_, number) + ": " + *cut);
    }
    return std::nullopt;
  }
  // The end of the last good message is remembered for cut_message_problem on a later call.
  end_of_messages_ = std::ftell(file_.get());
  if (const std::optional<std::string> problem = quillmere::grib::declared_size_problem(handle.get())) {
    throw quillmere::Error("", 0, message_label(path_, number) + ": " + *problem);
  }
  // count_ moves on only for a message that passed every check, so a failed one keeps its number
  // on the next attempt.
  count_ = number;
  return GribMessage(std::move(handle), path_, number);
}

}  // namespace wgrib
