#pragma once
// Small r2c files laid out as quillmere writes them, built line by line so that a test
// can spoil exactly one line.

#include <string>
#include <vector>

namespace quillmere::testing {

struct FrameFileShape {
  std::string name = "pcp";          // :Name
  std::string units = "1 kg/(m^2)";  // :AttributeUnits
  int xcount = 3;
  int ycount = 2;
  std::string xdelta = "0.500000";
  std::string ydelta = "0.250000";
  std::string xorigin = "-100.000000";
  std::string yorigin = "40.000000";
};

// The 29 header lines of a frame file (":EndHeader" is line 29).
std::vector<std::string> frame_header(const FrameFileShape& shape = {});

// A ":frame" line: `n` twice and the date "2017/01/01  HH:00".
std::string frame_line(int n, int hour);

// The 30 header lines of a yearly total file (" :EndHeader" is line 30).
std::vector<std::string> total_header(int xcount, int ycount, const std::string& ydelta = "0.2500000");

// `lines` joined, each ended by `line_end`.
std::string join(const std::vector<std::string>& lines, const std::string& line_end = "\r\n");

// `count` copies of the 8-column `field` on one line.
std::string repeat_field(const std::string& field, int count);

}  // namespace quillmere::testing
