/*
 * Reads r2c grid files line by line through a LineReader. The constructor reads the header. After
 * that, next_frame walks a frame file one frame at a time, or read_total reads the single grid of
 * a yearly total file. Each frame must have a ":frame" line (checked by frame_date), ycount rows
 * of fixed-width fields and an end marker. Rows are parsed into a Grid only when one is passed;
 * otherwise only their width is checked. frames_ counts completed frames and sets the number the
 * next frame must carry. read_r2c uses this count to skip to the chosen frame and to word its
 * error when the frame is absent.
 */
#include "r2c_read/r2c_reader.h"

#include <algorithm>
#include <span>
#include <utility>

#include "base/error.h"
#include "output/r2c_format.h"
#include "r2c_read/line_reader.h"
#include "r2c_read/r2c_header.h"
#include "r2c_read/text_fields.h"

namespace quillmere::r2c_read {
namespace {

namespace r2c = quillmere::output::r2c;
using r2c::kFrameLineExample;

// True only for a non-empty run of ASCII digits, so an empty slice of the date fails instead of
// passing vacuously.
bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Checks the ":frame" line of frame `expected` and returns its date as "YYYY/MM/DD HH:MM".
std::string frame_date(const LineReader& reader, std::int32_t expected) {
  const std::string_view line = reader.line();
  // One message serves both the shape check and the date check: it quotes the example line beside
  // the line found.
  const auto fail_layout = [&] {
    reader.fail("expected the line of frame " + std::to_string(expected) + " like " + quoted(kFrameLineExample) +
                ", found " + quoted(line));
  };
  // ":frame", the two numbers, the blanks before the date, and the quoted date.
  constexpr std::size_t number_at = r2c::kFrameMarker.size();
  constexpr std::size_t width = r2c::kFrameNumberWidth;
  // The two number fields sit side by side after the marker, so the blanks start after both. With
  // a 6-character marker and a width of 5, the numbers fill columns 6 to 15 and gap_at is 16.
  // date_at then also skips kFrameDateGap blanks and one more for the opening quote.
  constexpr std::size_t gap_at = number_at + 2 * width;
  constexpr std::size_t date_at = gap_at + r2c::kFrameDateGap + 1;
  // Requiring the example's exact length keeps every fixed offset below in range. The blanks and
  // opening quote must match the example character for character, and the last character must be
  // the closing quote.
  if (line.size() != kFrameLineExample.size() || !line.starts_with(r2c::kFrameMarker) ||
      line.substr(gap_at, date_at - gap_at) != kFrameLineExample.substr(gap_at, date_at - gap_at) ||
      line.back() != '"') {
    fail_layout();
  }
  // Number fields are right-aligned, so blanks are trimmed first. An all-blank field becomes an
  // empty view, which parse_integer rejects.
  const auto first = parse_integer(trim_blanks(line.substr(number_at, width)));
  const auto second = parse_integer(trim_blanks(line.substr(number_at + width, width)));
  const std::string_view date = line.substr(date_at, 17);  // YYYY/MM/DD  HH:00
  // Only the shape is checked here, digits and separators in their places. A month of 13 or an
  // hour of 99 passes this test.
  if (!first || !second || !all_digits(date.substr(0, 4)) || date[4] != '/' || !all_digits(date.substr(5, 2)) ||
      date[7] != '/' || !all_digits(date.substr(8, 2)) || date.substr(10, 2) != "  " ||
      !all_digits(date.substr(12, 2)) || date[14] != ':' || !all_digits(date.substr(15, 2))) {
    fail_layout();
  }
  // Both numbers must equal the frames already read plus one, so a missing, repeated or reordered
  // frame stops reading at this line.
  if (*first != *second || *first != expected) {
    reader.fail("frame numbered " + std::string(trim_blanks(line.substr(number_at, width))) + " and " +
                std::string(trim_blanks(line.substr(number_at + width, width))) + " where frame " +
                std::to_string(expected) + " comes next");
  }
  // Drops one of the two blanks between date and time: "2017/01/01  06:00" becomes "2017/01/01
  // 06:00".
  return std::string(date.substr(0, 10)) + " " + std::string(date.substr(12, 5));
}

// `where` finishes the end-of-file message. The line reported is one past the last line read,
// which is the row that is missing.
void next_row_line(LineReader& reader, std::size_t fields, const std::string& where) {
  // Some slack over the exact length, so that a slightly wrong row gets the precise message.
  if (!reader.next(fields * r2c::kValueWidth + 80)) {
    throw quillmere::Error::at_line(reader.path(), reader.number() + 1, "the file ends " + where);
  }
}

}  // namespace

// reader_ is declared before header_, and members are initialised in declaration order, so
// read_header reads from an already opened reader.
R2cStream::R2cStream(const std::string& path) : reader_(path), header_(read_header(reader_)) {}

bool R2cStream::next_frame(Grid* into) {
  if (header_.kind != FileKind::frames) {
    throw quillmere::Error::at_line(reader_.path(), 0, "a yearly total file has no frames");
  }
  // Running out of lines before a ":frame" line is the normal end of a frame file. It returns
  // false and leaves frames_ and `into` untouched.
  if (!reader_.next(256)) return false;
  const std::int32_t number = frames_ + 1;
  std::string date = frame_date(reader_, number);
  // Taken before the rows are read, so the Grid records the line of the ":frame" marker rather
  // than the end marker.
  const std::int64_t frame_line = reader_.number();
  const auto columns = static_cast<std::size_t>(header_.xcount);
  if (into != nullptr) {
    into->header = header_;
    // assign keeps the vectors' capacity across frames, so only the first frame allocates. Every
    // value is reset to 0 and every too-wide flag is cleared.
    into->values.assign(columns * static_cast<std::size_t>(header_.ycount), 0.0f);
    into->too_wide.assign(into->values.size(), 0);
  }
  // The number of decimals follows the variable named in the header. Rows written with other
  // decimals fail to parse.
  const int decimals = r2c::frame_decimals(header_.variable);
  for (std::int32_t row = 0; row < header_.ycount; ++row) {
    // The count in the message is the number of rows completed before the file ended.
    next_row_line(reader_, columns,
                  "inside frame " + std::to_string(number) + ": expected " + std::to_string(header_.ycount) +
                      " rows, found " + std::to_string(row));
    if (into != nullptr) {
      // Values are stored row-major. With 4 columns, row 2 fills values[8] to values[11].
      const std::size_t at = static_cast<std::size_t>(row) * columns;
      parse_value_fields(reader_, decimals, std::span(into->values).subspan(at, columns),
                         std::span(into->too_wide).subspan(at, columns));
    } else {
      // A frame that is only being skipped gets the width check alone, not value parsing.
      check_field_width(reader_, columns);
    }
  }
  if (!reader_.next(256)) {
    throw quillmere::Error::at_line(
        reader_.path(), reader_.number() + 1,
        "the file ends inside frame " + std::to_string(number) + ": expected " + std::string(r2c::kEndFrame));
  }
  if (reader_.line() != r2c::kEndFrame) {
    reader_.fail("expected " + std::string(r2c::kEndFrame) + " after the " + std::to_string(header_.ycount) +
                 " rows of frame " + std::to_string(number) + ", found " + quoted(reader_.line()));
  }
  // frames_ advances only after the end marker is confirmed. A frame that throws partway is never
  // counted.
  frames_ = number;
  // The frame number, date and line are written only on success. Values parsed before a throw may
  // remain in `into`.
  if (into != nullptr) {
    into->frame = number;
    into->date = std::move(date);
    into->line = frame_line;
  }
  return true;
}

Grid R2cStream::read_total() {
  if (header_.kind != FileKind::total) {
    throw quillmere::Error::at_line(reader_.path(), 0, "a frame file has no yearly total grid");
  }
  // Unlike next_frame, this builds a fresh Grid, since a total file holds a single grid.
  Grid grid;
  grid.header = header_;
  const auto columns = static_cast<std::size_t>(header_.xcount);
  grid.values.assign(columns * static_cast<std::size_t>(header_.ycount), 0.0f);
  grid.too_wide.assign(grid.values.size(), 0);
  for (std::int32_t row = 0; row < header_.ycount; ++row) {
    // A grid row longer than the fields of a line goes on over several lines.
    for (std::size_t done = 0; done < columns;) {
      // One grid row may continue over several lines. With 300 columns and 141 fields to a line,
      // the row takes lines of 141, 141 and 18 fields.
      const std::size_t count = std::min(r2c::kTotalFieldsPerLine, columns - done);
      next_row_line(
          reader_, count,
          "inside the grid: expected " + std::to_string(header_.ycount) + " rows, found " + std::to_string(row));
      // The offset continues within the same row, so the pieces of a row land next to one another.
      const std::size_t at = static_cast<std::size_t>(row) * columns + done;
      parse_value_fields(reader_, r2c::kTotalDecimals, std::span(grid.values).subspan(at, count),
                         std::span(grid.too_wide).subspan(at, count));
      done += count;
    }
  }
  // Any further line the reader returns is an error: a total file must end with its last grid row.
  if (reader_.next(256)) {
    reader_.fail("unexpected text after the last of the " + std::to_string(header_.ycount) +
                 " grid rows: " + quoted(reader_.line()));
  }
  return grid;
}

Grid read_r2c(const std::string& path, std::optional<std::int32_t> frame) {
  R2cStream stream(path);
  if (stream.header().kind == FileKind::total) {
    // Asking for a frame of a total file is refused before any grid is read.
    if (frame) throw quillmere::Error::at_line(path, 0, "a yearly total file has no frames: leave out --frame");
    return stream.read_total();
  }
  // Zero and negative frames are rejected before any frame is read.
  if (frame && *frame < 1) throw quillmere::Error::at_line(path, 0, "frame numbers start at 1");
  const std::int32_t chosen = frame.value_or(1);
  Grid grid;
  // The frames before the chosen one are walked with nullptr, so only their layout is checked. The
  // loop stops early if the file ends.
  while (stream.frames_read() + 1 < chosen) {
    if (!stream.next_frame(nullptr)) break;
  }
  // Frame 3 of a 2-frame file: the loop reads frames 1 and 2 and stops, the test 2 + 1 == 3 holds,
  // and next_frame returns false at the end of the file. Frame 5 of the same file: next_frame
  // returns false inside the loop, so this test fails outright. Either way the code falls through
  // to the error below.
  if (stream.frames_read() + 1 == chosen && stream.next_frame(&grid)) return grid;
  const std::int32_t held = stream.frames_read();
  throw quillmere::Error::at_line(path, 0,
                                  held == 0
                                      ? "the file holds no frames"
                                      : "the file holds " + std::to_string(held) + (held == 1 ? " frame" : " frames") +
                                            ": there is no frame " + std::to_string(chosen));
}

}  // namespace quillmere::r2c_read
