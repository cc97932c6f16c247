/*
 * Reads free-form text: numbers and quoted texts separated by blanks, commas or record ends, with
 * "r*value" repeats, null values, and a '/' that ends a statement. Each read starts a statement on
 * a new record through begin_statement, which drops any pending repeat. read_items then takes one
 * value per item, and a null value leaves its item as it was. For long runs of reals, read_each
 * scans whole buffered records with scan_plain_reals and turns to read(float) at the first record
 * that scan does not take. Every number's form is checked here before std::from_chars converts it.
 */
#include "run/free_form_reader.h"

#include <array>
#include <charconv>
#include <cmath>

#include "run/plain_reals.h"

namespace quillmere::run {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
// A token without quotes ends at a blank, a comma or a slash, or at the record end.
bool ends_undelimited(char c) { return is_blank(c) || c == ',' || c == '/'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Powers of ten exact in double, up to 10^22 (those exact in float: kExactFloatPowers).
constexpr double kDoublePowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The largest mantissa m with m * 5^e below 2^53, so that m * 10^e is exact in double.
constexpr std::uint64_t exact_in_double_limit(int e) {
  // The condition is m * 5^e below 2^53, since m * 10^e = m * 5^e * 2^e and the factor 2^e only
  // moves the exponent; for e = 1 the limit is (2^53 - 1) / 5. 5^22 still fits in uint64.
  std::uint64_t five = 1;
  for (int i = 0; i < e; ++i) five *= 5;
  return ((std::uint64_t{1} << 53) - 1) / five;
}
// Built at compile time: one limit per exponent 0 to 22, matching kDoublePowers.
constexpr auto kDoubleMantissaLimits = [] {
  std::array<std::uint64_t, 23> limits{};
  for (int e = 0; e <= 22; ++e) limits[static_cast<std::size_t>(e)] = exact_in_double_limit(e);
  return limits;
}();

// A non-digit, NUL included, wraps to a large unsigned value, so the single test "< 10" recognises
// a digit.
inline unsigned digit_value(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - '0'); }

}  // namespace

// Takes a record that holds only an optional '-', digits with an optional fraction and exponent,
// an optional '\r' and a '\n'. Returns the character after the '\n', or nullptr when the record is
// of another form or its value cannot be had here with one rounding. There is no end pointer: the
// scan stops only at a character that does not fit, so the text must hold a '\n' ahead of p.
const char* scan_plain_real(const char* p, float& value) {
  const bool negative = *p == '-';
  p += negative ? 1 : 0;
  const char* const first = p;
  std::uint64_t mantissa = 0;  // wraps past 19 digits, which are refused below
  for (unsigned d; (d = digit_value(*p)) < 10; ++p) mantissa = mantissa * 10 + d;
  std::ptrdiff_t digits = p - first;
  std::ptrdiff_t decimals = 0;
  if (*p == '.') {
    const char* const point = ++p;
    for (unsigned d; (d = digit_value(*p)) < 10; ++p) mantissa = mantissa * 10 + d;
    decimals = p - point;
    digits += decimals;
  }
  // At most 19 digits keeps the mantissa below 10^19 < 2^64, so an accepted mantissa never
  // wrapped. A record with no digit at all, such as "-" or ".", is refused.
  if (digits == 0 || digits > 19) return nullptr;
  int exponent = 0;
  if (*p == 'e' || *p == 'E') {
    ++p;
    const bool negative_exponent = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const char* const exponent_first = p;
    // At most four exponent digits are read; a fifth makes the check below refuse the record, as
    // does "1e" with none.
    for (unsigned d; (d = digit_value(*p)) < 10 && p - exponent_first < 4; ++p)
      exponent = exponent * 10 + static_cast<int>(d);
    if (p == exponent_first || digit_value(*p) < 10) return nullptr;
    if (negative_exponent) exponent = -exponent;
  }
  // A CRLF line end is taken as well as LF.
  if (*p == '\r') ++p;
  if (*p != '\n') return nullptr;

  // Example: "12.5e1" gives mantissa 125, decimals 1 and exponent 1, so e = 0 and the value is
  // 125.
  const std::ptrdiff_t e = exponent - decimals;
  float magnitude;
  // Zero with any exponent is 0; the sign is applied below, so "-0" gives -0.0f.
  if (mantissa == 0) {
    magnitude = 0.0f;
  } else if (mantissa < (std::uint64_t{1} << 24) && e >= -10 && e <= 10) {
    // Clinger's fast path in float: both operands exact, one correctly rounded operation.
    const float m = static_cast<float>(mantissa);
    // Example: "0.1" gives mantissa 1 and e = -1, that is 1.0f / 10.0f.
    magnitude = e >= 0 ? m * kExactFloatPowers[e] : m / kExactFloatPowers[-e];
  } else if (e >= 0 && e <= 22 && mantissa <= kDoubleMantissaLimits[static_cast<std::size_t>(e)]) {
    // The product is exact in double (and far below the float range's end), so the
    // conversion to float is the only rounding.
    magnitude = static_cast<float>(static_cast<double>(mantissa) * kDoublePowers[e]);
  } else {
    // Too many significant digits for either path, or an exponent outside these ranges: the record
    // is not taken by this scan.
    return nullptr;
  }
  value = negative ? -magnitude : magnitude;
  return p + 1;
}

// Accepts an optional sign and decimal digits only, within int32. from_chars takes '-' but not
// '+', so a leading '+' is removed here and "+-5" is refused. `value` is left as it was on
// failure.
bool parse_integer(std::string_view token, std::int32_t& value) {
  if (!token.empty() && token.front() == '+') {
    token.remove_prefix(1);
    if (!token.empty() && token.front() == '-') return false;
  }
  if (token.empty()) return false;
  std::int32_t parsed = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
  if (ec != std::errc() || end != token.data() + token.size()) return false;
  value = parsed;
  return true;
}

// Builds a copy that from_chars accepts. A leading '+' is dropped and a 'd' or 'D' exponent letter
// becomes 'e', so "+1.5D2" is read as "1.5e2". `value` is left as it was on failure.
bool parse_real(std::string_view token, float& value) {
  // Check the form first: from_chars alone would also take "inf", "nan" and a bare "1e".
  std::string text;
  text.reserve(token.size());
  std::size_t i = 0;
  const std::size_t n = token.size();
  bool negative = false;
  if (i < n && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    if (negative) text += '-';
    ++i;
  }
  std::size_t digits = 0;
  while (i < n && is_digit(token[i])) text += token[i++], ++digits;
  if (i < n && token[i] == '.') {
    text += token[i++];
    while (i < n && is_digit(token[i])) text += token[i++], ++digits;
  }
  // A sign or a point with no digit, such as "+" or ".", is refused.
  if (digits == 0) return false;
  bool negative_exponent = false;
  if (i < n && (token[i] == 'e' || token[i] == 'E' || token[i] == 'd' || token[i] == 'D')) {
    text += 'e';
    ++i;
    if (i < n && (token[i] == '+' || token[i] == '-')) {
      negative_exponent = token[i] == '-';
      text += token[i++];
    }
    std::size_t exponent_digits = 0;
    while (i < n && is_digit(token[i])) text += token[i++], ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  // Any character after the number, such as "1.0x", refuses the whole token.
  if (i != n) return false;

  float parsed = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec == std::errc::result_out_of_range) {
    // Too small for a float rounds to zero, as any reader would; too large is an error.
    double wide = 0.0;
    const auto [wide_end, wide_ec] = std::from_chars(text.data(), text.data() + text.size(), wide);
    (void)wide_end;
    // Example: "1e-50" reads as the double 1e-50, below 1, so it underflows to 0; "1e50" is above
    // 1 and refused. "1e-400" is out of range even in double, so its negative exponent decides it.
    const bool underflow = wide_ec == std::errc() ? std::fabs(wide) < 1.0 : negative_exponent;
    if (!underflow) return false;
    value = negative ? -0.0f : 0.0f;
    return true;
  }
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

// A repeat left over from the last statement is dropped. Returns false at the end of input.
bool FreeFormReader::begin_statement() {
  repeat_left_ = 0;
  pos_ = 0;
  bad_value_.clear();
  return source_.next_record(record_);
}

// Takes at most one comma, so ",," leaves the second comma to be read as a null value.
void FreeFormReader::skip_separator() {
  while (pos_ < record_.size() && is_blank(record_[pos_])) ++pos_;
  if (pos_ < record_.size() && record_[pos_] == ',') ++pos_;
}

// Starts at the opening quote. A doubled quote inside stands for one quote character. Returns
// false when the input ends before the closing quote.
bool FreeFormReader::scan_quoted(char quote) {
  ++pos_;
  quoted_.clear();
  for (;;) {
    if (pos_ == record_.size()) {
      // A quoted text may go on in the next record; the record end adds nothing to it.
      if (!source_.next_record(record_)) return false;
      pos_ = 0;
      continue;
    }
    const char c = record_[pos_++];
    if (c != quote) {
      quoted_ += c;
    } else if (pos_ < record_.size() && record_[pos_] == quote) {
      quoted_ += quote;
      ++pos_;
    } else {
      return true;
    }
  }
}

// Blank and empty records are skipped. The '/' is not consumed; it ends the statement, and the
// next statement starts on a new record anyway.
FreeFormReader::Got FreeFormReader::scan_value(std::string_view& token, bool& quoted) {
  for (;;) {
    while (pos_ < record_.size() && is_blank(record_[pos_])) ++pos_;
    if (pos_ < record_.size()) break;
    if (!source_.next_record(record_)) return Got::end_of_file;
    pos_ = 0;
  }
  const char c = record_[pos_];
  if (c == '/') return Got::slash;
  // A comma with no value before it is a null value.
  if (c == ',') {
    ++pos_;
    return Got::null;
  }

  // A repeat count: digits right before a '*'.
  std::size_t digits_end = pos_;
  while (digits_end < record_.size() && is_digit(record_[digits_end])) ++digits_end;
  std::int64_t repeat = 1;
  if (digits_end > pos_ && digits_end < record_.size() && record_[digits_end] == '*') {
    std::int32_t count = 0;
    // A count of 0, or one beyond int32, is not a repeat: the text, such as "0*5", is then read as
    // one token.
    if (parse_integer(record_.substr(pos_, digits_end - pos_), count) && count > 0) {
      repeat = count;
      pos_ = digits_end + 1;
      // "3*" followed by a separator or the record end: the first null is returned now and two are
      // left pending.
      if (pos_ == record_.size() || ends_undelimited(record_[pos_])) {
        // "r*": r null values.
        skip_separator();
        repeat_left_ = repeat - 1;
        repeat_null_ = true;
        return Got::null;
      }
    }
  }

  if (record_[pos_] == '\'' || record_[pos_] == '"') {
    if (!scan_quoted(record_[pos_])) return Got::end_of_file;
    token = quoted_;
    quoted = true;
  } else {
    const std::size_t start = pos_;
    while (pos_ < record_.size() && !ends_undelimited(record_[pos_])) ++pos_;
    token = record_.substr(start, pos_ - start);
    quoted = false;
  }
  skip_separator();
  // The repeated value is copied because `token` points into quoted_ or record_, which later reads
  // overwrite.
  if (repeat > 1) {
    repeat_left_ = repeat - 1;
    repeat_null_ = false;
    repeat_quoted_ = quoted;
    repeat_value_.assign(token);
    token = repeat_value_;
  }
  return Got::value;
}

FreeFormReader::Got FreeFormReader::next_value(std::string_view& token, bool& quoted) {
  if (repeat_left_ > 0) {
    --repeat_left_;
    if (repeat_null_) return Got::null;
    token = repeat_value_;
    quoted = repeat_quoted_;
    return Got::value;
  }
  return scan_value(token, quoted);
}

// A quoted token is refused for a number. Text is cut or blank-padded to item.length, so "abc"
// with length 5 becomes "abc  ".
bool FreeFormReader::store(const ReadItem& item, std::string_view token, bool quoted) {
  switch (item.kind) {
    case ReadItem::Kind::integer: return !quoted && parse_integer(token, *item.integer);
    case ReadItem::Kind::real: return !quoted && parse_real(token, *item.real);
    case ReadItem::Kind::text:
      item.text->assign(token.substr(0, item.length));
      item.text->resize(item.length, ' ');
      return true;
  }
  // Reached only for a kind outside the enum.
  return false;
}

ReadStatus FreeFormReader::read_items(std::span<const ReadItem> items) {
  for (const ReadItem& item : items) {
    std::string_view token;
    bool quoted = false;
    switch (next_value(token, quoted)) {
      // A slash leaves the remaining items as they were and ends the statement successfully.
      case Got::slash: return ReadStatus::ok;
      case Got::end_of_file: return ReadStatus::end_of_file;
      case Got::null: continue;
      case Got::value:
        if (!store(item, token, quoted)) {
          // Up to 64 characters of the refused token are kept for the message.
          bad_value_.assign(token.substr(0, 64));
          return ReadStatus::syntax;
        }
    }
  }
  return ReadStatus::ok;
}

ReadStatus FreeFormReader::read(std::span<const ReadItem> items) {
  if (!begin_statement()) return ReadStatus::end_of_file;
  return read_items(items);
}

ReadStatus FreeFormReader::read(std::int32_t& value) {
  const ReadItem item = ReadItem::of(value);
  return read(std::span<const ReadItem>(&item, 1));
}

// `done` receives how many values were stored, on success and on failure alike.
ReadStatus FreeFormReader::read_each(std::span<float> values, std::size_t& done) {
  std::size_t i = 0;
  while (i < values.size()) {
    const std::string_view buffered = source_.buffered();
    // Scan only whole records: up to the last line end read so far.
    std::size_t whole = buffered.size();
    while (whole > 0 && buffered[whole - 1] != '\n') --whole;
    if (whole > 0) {
      const char* const begin = buffered.data();
      const char* const limit = begin + whole;
      const std::size_t first = i;
      const char* const p = scan_plain_reals(begin, limit, values, i);
      source_.skip_buffered(static_cast<std::size_t>(p - begin), static_cast<std::int64_t>(i - first));
      if (i == values.size()) break;
    }
    // A record that is not a plain number, or the end of what was read ahead: the long way.
    const ReadStatus status = read(values[i]);
    if (status != ReadStatus::ok) {
      done = i;
      return status;
    }
    ++i;
  }
  done = i;
  return ReadStatus::ok;
}

// The fast path takes a record that starts with a number, but only when from_chars ends at the
// record end or at a separator. Anything else goes to read_items: a repeat such as "3*1.0", a
// quoted text, a '+' sign, or a value out of range, whose underflow parse_real then handles. In
// either path the rest of the record after the value is not read.
ReadStatus FreeFormReader::read(float& value) {
  if (!begin_statement()) return ReadStatus::end_of_file;
  // Fast path: one plain number, then the record end or a separator.
  const char* p = record_.data();
  const char* const end = p + record_.size();
  while (p < end && is_blank(*p)) ++p;
  if (p < end) {
    const char c = *p;
    // A '-' counts only before a digit or a point, so "-" alone takes the long way.
    const bool plain_start = is_digit(c) || c == '.' || (c == '-' && p + 1 < end && (is_digit(p[1]) || p[1] == '.'));
    if (plain_start) {
      float parsed = 0.0f;
      const auto [after, ec] = std::from_chars(p, end, parsed);
      if (ec == std::errc() && (after == end || ends_undelimited(*after))) {
        value = parsed;
        return ReadStatus::ok;
      }
    }
  }
  const ReadItem item = ReadItem::of(value);
  return read_items(std::span<const ReadItem>(&item, 1));
}

}  // namespace quillmere::run
