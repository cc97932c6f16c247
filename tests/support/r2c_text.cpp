/*
 * Builds small r2c files line by line, with each header line its own string so a test can change
 * one before join() puts them together with a chosen line end. Values from the shape are
 * right-aligned into fixed columns by padded(), and the text around them is literal. frame_line()
 * gives the line that opens a frame. repeat_field() gives a value line made of one field written
 * many times.
 */
#include "support/r2c_text.h"

namespace quillmere::testing {
namespace {

// Right-aligns `text` in `width` columns by putting blanks in front. A text as long as `width` or
// longer comes back whole, never cut, so an overlong value pushes the rest of its line to the
// right. For example, padded("3", 5) is four blanks followed by "3".
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

// The value labels share one width, so the reals, padded to 20, all end in one column, and the
// counts, padded to 16, end four columns before it. The name goes in unpadded with four blanks
// after it, so the :Name line's length follows the name's length.
std::vector<std::string> frame_header(const FrameFileShape& s) {
  return {"########################################",
          ":FileType r2c  ASCII  EnSim 1.0         ",
          "#                                       ",
          "# DataType               2D Rect Cell   ",
          "#                                       ",
          ":application             KELVARIN       ",
          ":Version                 2024-08-06     ",
          ":WrittenBy               quillmere.exe  ",
          ":CreationDate       2026-12-13  13:59",
          "#                                       ",
          "#---------------------------------------",
          "#                                       ",
          ":Name                            " + s.name + "    ",
          "                                  #     ",
          ":Projection             LATLONG         ",
          ":Ellipsoid              WGS84           ",
          "#                                       ",
          ":xOrigin            " + padded(s.xorigin, 20),
          ":yOrigin            " + padded(s.yorigin, 20),
          ":xCount             " + padded(std::to_string(s.xcount), 16),
          ":yCount             " + padded(std::to_string(s.ycount), 16),
          ":xDelta             " + padded(s.xdelta, 20),
          ":yDelta             " + padded(s.ydelta, 20),
          "#                                       ",
          ":SourceFile            grib             ",
          "#                                       ",
          ":AttributeUnits     " + padded(s.units, 20),
          "#                                       ",
          ":EndHeader          "};
}

// Hours below 10 get a leading zero, and `n` fills two 5-column fields. For example, frame_line(3,
// 6) gives ":frame", then "    3" twice, then five blanks, then the quoted stamp ending in
// "06:00".
std::string frame_line(int n, int hour) {
  std::string h;
  if (hour < 10) h += '0';
  h += std::to_string(hour);
  return ":frame" + padded(std::to_string(n), 5) + padded(std::to_string(n), 5) + "     \"2017/01/01  " + h + ":00\"";
}

// Every line starts with a blank, and each comment line is " #" followed by 40 blanks. The counts
// are right-aligned in 12 columns. `ydelta` goes in unpadded with four blanks after it, so that
// line's width follows the length of `ydelta`.
std::vector<std::string> total_header(int xcount, int ycount, const std::string& ydelta) {
  const std::string comment = " #" + std::string(40, ' ');
  return {" ######################################## ",
          " :FileType r2c  ASCII  EnSim 1.0          ",
          comment,
          " # DataType               2D Rect Cell    ",
          comment,
          " :Application             KELVARIN        ",
          " :Version                 2.1.23          ",
          " :WrittenBy          quillmere            ",
          " :CreationDate       2022-02-24  21:29    ",
          comment,
          " #--------------------------------------- ",
          comment,
          comment,
          " :Projection               LATLONG         ",
          " :Ellipsoid                WGS84           ",
          comment,
          " :xOrigin                    -100.0000    ",
          " :yOrigin                     40.00000    ",
          comment,
          " :AttributeName 1 pcp                     ",
          " :AttributeUnits         1     mm         ",
          comment,
          " :xCount                   " + padded(std::to_string(xcount), 12),
          " :yCount                   " + padded(std::to_string(ycount), 12),
          " :xDelta                     0.5000000    ",
          " :yDelta                     " + ydelta + "    ",
          comment,
          " :UnitConversion             1.000000     ",
          comment,
          " :EndHeader                               "};
}

// Every line gets `line_end`, the last one too, so a joined header can be followed directly by
// frame or value text. An empty list gives an empty string.
std::string join(const std::vector<std::string>& lines, const std::string& line_end) {
  std::string out;
  for (const auto& line : lines) out += line + line_end;
  return out;
}

// A `count` of zero or less gives an empty string, and no line end is added.
std::string repeat_field(const std::string& field, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += field;
  return out;
}

}  // namespace quillmere::testing
