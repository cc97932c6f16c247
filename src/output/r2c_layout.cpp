#include "output/r2c_layout.h"

#include <string>

#include "output/fields.h"
#include "output/fixed_line.h"

namespace quillmere::output {
namespace {

constexpr int kValueWidth = 8;
constexpr std::size_t kTotalFieldsPerLine = 141;

std::string_view sub(const std::string& text, std::size_t from, std::size_t count) {
  return std::string_view(text).substr(from, count);
}

void comment40(Sink& unit) { FixedLine().text(40, "#                                       ").write_to(unit); }

}  // namespace

void write_info_lines(Sink& console, const run::Clock& clock) {
  const std::string& t = clock.TIME;
  const std::string& d = clock.CDAY;
  FixedLine()
      .text(10, "Info: ")
      .literal("  runtime    ")
      .literal(sub(t, 0, 2))
      .literal(":")
      .literal(sub(t, 2, 2))
      .literal(":")
      .literal(sub(t, 4, 2))
      .write_to(console);
  FixedLine()
      .text(10, "Info: ")
      .literal("  rundate  ")
      .literal(sub(d, 0, 4))
      .literal("-")
      .literal(sub(d, 4, 2))
      .literal("-")
      .literal(sub(d, 6, 2))
      .write_to(console);
}

void WRITE_HEADER(std::string_view APP, Sink& unit, std::string_view PROJECTION, std::string_view ELLIPSOID,
                  float xOrigin, float yOrigin, std::int32_t xcount, std::int32_t ycount, float xDelta, float yDelta,
                  Sink& console) {
  const run::Clock clock = run::read_clock();
  write_info_lines(console, clock);

  const std::string_view key = APP.substr(0, 3);
  FixedLine().text(40, "########################################").write_to(unit);
  FixedLine().text(40, ":FileType r2c  ASCII  EnSim 1.0         ").write_to(unit);
  comment40(unit);
  FixedLine().text(40, "# DataType               2D Rect Cell   ").write_to(unit);
  comment40(unit);
  FixedLine().text(40, ":application             KELVARIN       ").write_to(unit);
  FixedLine().text(40, ":Version                 2024-08-06     ").write_to(unit);
  FixedLine().text(40, ":WrittenBy               quillmere.exe  ").write_to(unit);
  const std::string& d = clock.CDAY;
  const std::string& t = clock.TIME;
  FixedLine()
      .text(20, ":CreationDate       ")
      .literal(sub(d, 0, 4))
      .literal("-")
      .literal(sub(d, 4, 2))
      .literal("-")
      .literal(sub(d, 6, 2))
      .literal("  ")
      .literal(sub(t, 0, 2))
      .literal(":")
      .literal(sub(t, 2, 2))
      .write_to(unit);
  comment40(unit);
  FixedLine().text(40, "#---------------------------------------").write_to(unit);
  comment40(unit);

  // Units of a key other than PCP or TMP were never set in the run: blanks.
  std::string_view units = "          ";
  if (key == "PCP") {
    FixedLine().text(20, ":Name               ").text(20, "      pcp    ").write_to(unit);
    units = "1 kg/(m^2)";
  } else if (key == "TMP") {
    FixedLine().text(20, ":Name               ").text(20, "      tmp    ").write_to(unit);
    units = "dC        ";
  }

  FixedLine().text(40, "#     ").write_to(unit);
  FixedLine().text(20, ":Projection         ").text(20, PROJECTION.substr(0, 16)).write_to(unit);
  FixedLine().text(20, ":Ellipsoid          ").text(20, ELLIPSOID.substr(0, 16)).write_to(unit);
  comment40(unit);
  FixedLine().text(20, ":xOrigin            ").decimal(20, 6, xOrigin).write_to(unit);
  FixedLine().text(20, ":yOrigin            ").decimal(20, 6, yOrigin).write_to(unit);
  FixedLine().text(20, ":xCount             ").integer(16, xcount).write_to(unit);
  FixedLine().text(20, ":yCount             ").integer(16, ycount).write_to(unit);
  FixedLine().text(20, ":xDelta             ").decimal(20, 6, xDelta).write_to(unit);
  FixedLine().text(20, ":yDelta             ").decimal(20, 6, yDelta).write_to(unit);
  comment40(unit);
  FixedLine().text(20, ":SourceFile         ").text(20, "grib             ").write_to(unit);
  comment40(unit);
  FixedLine().text(20, ":AttributeUnits     ").text(20, units).write_to(unit);
  comment40(unit);
  FixedLine().text(20, ":EndHeader          ").write_to(unit);
}

void write_frame_line(Sink& sink, std::int32_t frame_counter, std::int32_t year, std::int32_t month, std::int32_t day,
                      std::int32_t hour) {
  FixedLine()
      .literal(":frame")
      .integer(5, frame_counter)
      .integer(5, frame_counter)
      .skip(5)
      .literal("\"")
      .zero_filled(4, year)
      .literal("/")
      .zero_filled(2, month)
      .literal("/")
      .zero_filled(2, day)
      .literal("  ")
      .zero_filled(2, hour)
      .literal(":00\"")
      .write_to(sink);
}

void write_value_row(Sink& sink, std::span<const float> row, int decimals) {
  char* out = sink.reserve(row.size() * kValueWidth);
  static_assert(kValueWidth == 8);
  out = put_decimal8_row(out, decimals, row.data(), row.size());
  sink.commit(out);
  sink.end_line();
}

void write_end_frame(Sink& sink) { sink.line(":EndFrame"); }

void write_total_row(Sink& sink, std::span<const float> values, float scale) {
  while (!values.empty()) {
    const std::size_t count = values.size() < kTotalFieldsPerLine ? values.size() : kTotalFieldsPerLine;
    char* out = sink.reserve(count * kValueWidth);
    for (std::size_t i = 0; i < count; ++i) out = put_decimal8(out, 0, values[i] * scale);
    sink.commit(out);
    sink.end_line();
    values = values.subspan(count);
  }
}

}  // namespace quillmere::output
