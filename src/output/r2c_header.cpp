#include "output/r2c_header.h"

#include <cassert>
#include <string>

#include "output/fixed_line.h"
#include "output/formatters.h"

namespace quillmere::output {
namespace {

std::string_view sub(const std::string& text, std::size_t from, std::size_t count) {
  return std::string_view(text).substr(from, count);
}

// "2024-07-31" of the CDAY "20240731".
std::string dashed_date(const std::string& d) {
  return std::string(sub(d, 0, 4)) + "-" + std::string(sub(d, 4, 2)) + "-" + std::string(sub(d, 6, 2));
}

// "12:34" of the TIME "123456.789".
std::string hours_minutes(const std::string& t) { return std::string(sub(t, 0, 2)) + ":" + std::string(sub(t, 2, 2)); }

void comment40(Sink& unit) { FixedLine().text(40, "#                                       ").write_to(unit); }

}  // namespace

void write_info_lines(Sink& console, const ClockText& clock) {
  FixedLine()
      .text(10, "Info: ")
      .literal("  runtime    ")
      .literal(hours_minutes(clock.TIME))
      .literal(":")
      .literal(sub(clock.TIME, 4, 2))
      .write_to(console);
  FixedLine().text(10, "Info: ").literal("  rundate  ").literal(dashed_date(clock.CDAY)).write_to(console);
}

void WRITE_HEADER(const R2cHeader& header, const ClockText& clock, Sink& unit, Sink& console) {
  write_info_lines(console, clock);

  const std::string_view key = header.APP.substr(0, 3);
  FixedLine().text(40, "########################################").write_to(unit);
  FixedLine().text(40, ":FileType r2c  ASCII  EnSim 1.0         ").write_to(unit);
  comment40(unit);
  FixedLine().text(40, "# DataType               2D Rect Cell   ").write_to(unit);
  comment40(unit);
  FixedLine().text(40, ":application             KELVARIN       ").write_to(unit);
  FixedLine().text(40, ":Version                 2024-08-06     ").write_to(unit);
  FixedLine().text(40, ":WrittenBy               quillmere.exe  ").write_to(unit);
  FixedLine()
      .text(20, ":CreationDate       ")
      .literal(dashed_date(clock.CDAY))
      .literal("  ")
      .literal(hours_minutes(clock.TIME))
      .write_to(unit);
  comment40(unit);
  FixedLine().text(40, "#---------------------------------------").write_to(unit);
  comment40(unit);

  // The run stops on any other key before its frame file is opened.
  assert(key == "PCP" || key == "TMP");
  const bool precipitation = key == "PCP";
  FixedLine()
      .text(20, ":Name               ")
      .text(20, precipitation ? "      pcp    " : "      tmp    ")
      .write_to(unit);

  FixedLine().text(40, "#     ").write_to(unit);
  FixedLine().text(20, ":Projection         ").text(20, header.PROJECTION.substr(0, 16)).write_to(unit);
  FixedLine().text(20, ":Ellipsoid          ").text(20, header.ELLIPSOID.substr(0, 16)).write_to(unit);
  comment40(unit);
  FixedLine().text(20, ":xOrigin            ").decimal(20, 6, header.grid.xOrigin).write_to(unit);
  FixedLine().text(20, ":yOrigin            ").decimal(20, 6, header.grid.yOrigin).write_to(unit);
  FixedLine().text(20, ":xCount             ").integer(16, header.grid.xcount).write_to(unit);
  FixedLine().text(20, ":yCount             ").integer(16, header.grid.ycount).write_to(unit);
  FixedLine().text(20, ":xDelta             ").decimal(20, 6, header.grid.xDelta).write_to(unit);
  FixedLine().text(20, ":yDelta             ").decimal(20, 6, header.grid.yDelta).write_to(unit);
  comment40(unit);
  FixedLine().text(20, ":SourceFile         ").text(20, "grib             ").write_to(unit);
  comment40(unit);
  FixedLine().text(20, ":AttributeUnits     ").text(20, precipitation ? "1 kg/(m^2)" : "dC        ").write_to(unit);
  comment40(unit);
  FixedLine().text(20, ":EndHeader          ").write_to(unit);
}

}  // namespace quillmere::output
