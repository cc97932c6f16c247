#include "r2c_read/r2c_header.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "base/error.h"
#include "output/r2c_format.h"
#include "r2c_read/text_fields.h"

namespace quillmere::r2c_read {
namespace {

namespace r2c = quillmere::output::r2c;

// A longer header line makes LineReader throw.
constexpr std::size_t kHeaderLineMax = 1024;

// The line number is kept so that checks made after the loop report the keyword's own line, not
// the line where the reader stopped.
struct Entry {
  std::string value;
  std::int64_t line = 0;
};

// ":keyword", built by appending (GCC 12 warns falsely on "literal" + std::string).
std::string colon(std::string_view keyword) {
  std::string text(":");
  text += keyword;
  return text;
}

// The variable a frame file's ":Name" names: its file key, "pcp" or "tmp".
std::optional<Variable> name_variable(std::string_view name) {
  // Matches `name` against the file key of each of the two variables; any other text gives
  // nullopt.
  for (const Variable variable : {Variable::precipitation, Variable::temperature}) {
    if (name == quillmere::file_key(variable)) return variable;
  }
  return std::nullopt;
}

// The keyword lists for frame files and total files are separate, so a keyword valid in one kind
// is rejected in the other.
bool known(FileKind kind, std::string_view name) {
  const auto has = [&](const auto& list) { return std::find(list.begin(), list.end(), name) != list.end(); };
  return kind == FileKind::frames ? has(r2c::kFrameKeywords) : has(r2c::kTotalKeywords);
}

// HeaderFields holds a reference to the reader, which must outlive it. With std::less<>, lookups
// take a string_view without building a string.
class HeaderFields {
 public:
  HeaderFields(const LineReader& reader, std::map<std::string, Entry, std::less<>> entries)
      : reader_(reader), entries_(std::move(entries)) {}

  const Entry& entry(std::string_view keyword) const {
    const auto it = entries_.find(keyword);
    // A required keyword that is missing is reported at the reader's current line, which is the
    // ":EndHeader" line.
    if (it == entries_.end()) reader_.fail("the header has no :" + std::string(keyword) + " line");
    return it->second;
  }

  [[noreturn]] void fail_at(const Entry& e, const std::string& what) const {
    throw quillmere::Error::at_line(reader_.path(), e.line, what);
  }

  std::int32_t count(std::string_view keyword) const {
    const Entry& e = entry(keyword);
    const auto value = parse_integer(e.value);
    // Rejects anything that does not parse, and values below 1 or above kMaxCells. For example,
    // "0", "-3" and "ten" all fail.
    if (!value || *value < 1 || *value > kMaxCells) {
      fail_at(
          e, colon(keyword) + " is " + quoted(e.value) + ", not a whole number from 1 to " + std::to_string(kMaxCells));
    }
    return static_cast<std::int32_t>(*value);
  }

  // The value of an optional keyword's line, "" when there is none.
  std::string text(std::string_view keyword) const {
    const auto it = entries_.find(keyword);
    return it == entries_.end() ? std::string() : it->second.value;
  }

  // non_zero is set for the deltas only, so an origin of 0 is accepted.
  double number(std::string_view keyword, bool non_zero) const {
    const Entry& e = entry(keyword);
    const auto value = parse_number(e.value);
    if (!value || (non_zero && *value == 0)) {
      fail_at(e, colon(keyword) + " is " + quoted(e.value) + ", not a " + (non_zero ? "non-zero " : "") + "number");
    }
    return *value;
  }

 private:
  const LineReader& reader_;
  std::map<std::string, Entry, std::less<>> entries_;
};

FileKind file_kind(LineReader& reader) {
  if (!reader.next(kHeaderLineMax))
    throw quillmere::Error::at_line(reader.path(), 0, "the file is empty: not an r2c file");
  const std::string_view first = reader.line();
  const bool led = first.starts_with(' ');
  const std::string_view rest = first.substr(led ? 1 : 0);
  // After the rule, only blanks may follow. A single leading blank marks a total file; for
  // example, " " followed by the rule is FileKind::total.
  if (rest.starts_with(r2c::kRule) && trim_blanks(rest.substr(r2c::kRule.size())).empty()) {
    return led ? FileKind::total : FileKind::frames;
  }
  // fail() is [[noreturn]], so the function needs no return after it.
  reader.fail("expected the r2c header's first line (40 '#', led by a blank in a yearly total file), found " +
              quoted(first));
}

void check_variable(const HeaderFields& fields, GridHeader& header) {
  // A total file carries no ":Name", and its variable is always precipitation. A frame file
  // instead needs ":Name" to be one of the two file keys, with the units belonging to that
  // variable.
  if (header.kind == FileKind::total) {
    const Entry& name = fields.entry(r2c::keyword::AttributeName);
    if (name.value != r2c::kTotalAttributeName) {
      fields.fail_at(name, ":AttributeName is " + quoted(name.value) + ": a yearly total file holds " +
                               quoted(r2c::kTotalAttributeName));
    }
    header.variable = Variable::precipitation;
    return;
  }
  const Entry& name = fields.entry(r2c::keyword::Name);
  const Entry& units = fields.entry(r2c::keyword::AttributeUnits);
  const std::optional<Variable> variable = name_variable(name.value);
  if (!variable) fields.fail_at(name, ":Name is " + quoted(name.value) + ": quillmere writes pcp or tmp");
  header.variable = *variable;
  const std::string_view expected_units = r2c::units_of(*variable);
  if (units.value != expected_units) {
    fields.fail_at(units, ":AttributeUnits is " + quoted(units.value) + ", but " + name.value + " is in " +
                              quoted(expected_units));
  }
}

}  // namespace

GridHeader read_header(LineReader& reader) {
  GridHeader header;
  header.kind = file_kind(reader);
  const bool total = header.kind == FileKind::total;
  std::map<std::string, Entry, std::less<>> entries;
  while (true) {
    if (!reader.next(kHeaderLineMax)) {
      throw quillmere::Error::at_line(reader.path(), reader.number(),
                                      "the file ends before the header's :EndHeader line");
    }
    std::string_view line = reader.line();
    // In a total file every header line, comments included, must start with a blank. That blank is
    // removed before parsing, so " :xCount 10" is read as ":xCount 10".
    if (total) {
      if (line.empty() || line.front() != ' ') {
        reader.fail("expected a header line led by a blank (yearly total file), found " + quoted(line));
      }
      line.remove_prefix(1);
    }
    if (!line.empty() && line.front() == ':') {
      // The name ends at the first blank, and the value is the trimmed rest of the line. For
      // example, ":xCount   10" gives "xCount" and "10", and ":EndHeader" alone gives an empty
      // value.
      const std::size_t blank = line.find(' ');
      const std::string_view name = line.substr(1, blank == std::string_view::npos ? line.npos : blank - 1);
      const std::string_view value = blank == std::string_view::npos ? "" : trim_blanks(line.substr(blank));
      if (name == r2c::keyword::EndHeader) {
        if (!value.empty()) reader.fail("unexpected text after :EndHeader: " + quoted(value));
        break;
      }
      // A ":frame" line here means the ":EndHeader" line is missing.
      if (colon(name) == r2c::kFrameMarker) reader.fail("a :frame line before the header's :EndHeader line");
      if (!known(header.kind, name)) reader.fail("unknown header keyword " + quoted(colon(name)));
      // try_emplace keeps the first occurrence, so a duplicate's message can cite the line where
      // the keyword first appeared.
      const auto [it, inserted] = entries.try_emplace(std::string(name), Entry{std::string(value), reader.number()});
      if (!inserted) {
        reader.fail(colon(name) + " appears twice (first on line " + std::to_string(it->second.line) + ")");
      }
      continue;
    }
    // Any other line must start with '#' once trimmed. A line that is empty or all blanks fails as
    // well.
    const std::string_view content = trim_blanks(line);
    if (content.empty() || content.front() != '#') {
      reader.fail("expected a header keyword line (\":...\") or a comment (\"#...\"), found " + quoted(reader.line()));
    }
  }

  const HeaderFields fields(reader, std::move(entries));
  header.xcount = fields.count(r2c::keyword::xCount);
  header.ycount = fields.count(r2c::keyword::yCount);
  // The product is taken in 64 bits, since each count may be up to 50'000'000. For example, 10000
  // x 10000 = 100'000'000 cells is rejected.
  if (static_cast<std::int64_t>(header.xcount) * header.ycount > kMaxCells) {
    reader.fail("a grid of " + std::to_string(header.xcount) + " x " + std::to_string(header.ycount) +
                " cells is more than is read (" + std::to_string(kMaxCells) + " cells)");
  }
  header.xorigin = fields.number(r2c::keyword::xOrigin, false);
  header.yorigin = fields.number(r2c::keyword::yOrigin, false);
  header.xdelta = fields.number(r2c::keyword::xDelta, true);
  header.ydelta = fields.number(r2c::keyword::yDelta, true);
  // These two are optional and stay empty when the header has no such line.
  header.projection = fields.text(r2c::keyword::Projection);
  header.ellipsoid = fields.text(r2c::keyword::Ellipsoid);
  check_variable(fields, header);
  return header;
}

}  // namespace quillmere::r2c_read
