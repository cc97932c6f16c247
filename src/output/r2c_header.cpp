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

void comment40(Sink& unit) { FixedLine().text(40, "#                                       ").write_to(unit); }

}  // namespace

void write_info_lines(Sink& console, const ClockText& clock) {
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
  FixedLine().text(20, ":xOrigin            ").decimal(20, 6, header.xOrigin).write_to(unit);
  FixedLine().text(20, ":yOrigin            ").decimal(20, 6, header.yOrigin).write_to(unit);
  FixedLine().text(20, ":xCount             ").integer(16, header.xcount).write_to(unit);
  FixedLine().text(20, ":yCount             ").integer(16, header.ycount).write_to(unit);
  FixedLine().text(20, ":xDelta             ").decimal(20, 6, header.xDelta).write_to(unit);
  FixedLine().text(20, ":yDelta             ").decimal(20, 6, header.yDelta).write_to(unit);
  comment40(unit);
  FixedLine().text(20, ":SourceFile         ").text(20, "grib             ").write_to(unit);
  comment40(unit);
  FixedLine().text(20, ":AttributeUnits     ").text(20, precipitation ? "1 kg/(m^2)" : "dC        ").write_to(unit);
  comment40(unit);
  FixedLine().text(20, ":EndHeader          ").write_to(unit);
}

}  // namespace quillmere::output
