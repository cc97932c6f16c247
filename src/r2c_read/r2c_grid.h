#pragma once
// One grid read from an r2c file: a frame of a frame file or the grid of a yearly total
// file, with what its header says about it.

#include <cstdint>
#include <string>
#include <vector>

#include "base/variable.h"

namespace quillmere::r2c_read {

enum class FileKind {
  frames,  // glb_<year>_<var>.r2c: header, then ":frame" ... ":EndFrame" blocks
  total,   // <year>_sum_pcp.r2c: blank-led header, then one grid of yearly totals
};

// What the header block says.
struct GridHeader {
  FileKind kind = FileKind::frames;
  Variable variable = Variable::precipitation;
  std::int32_t xcount = 0;
  std::int32_t ycount = 0;
  double xorigin = 0;
  double yorigin = 0;
  double xdelta = 0;
  double ydelta = 0;
  // The texts of ":Projection" and ":Ellipsoid" without their padding ("LATLONG", "WGS84"), as
  // the configuration gave them; empty when the header has no such line.
  std::string projection;
  std::string ellipsoid;
};

struct Grid {
  GridHeader header;
  std::int32_t frame = 0;  // frame number; 0 for a total file
  std::string date;        // "2017/01/01 01:00" for a frame; empty for a total file
  std::int64_t line = 0;   // the line of a frame's ":frame" line; 0 for a total file
  // ycount rows of xcount values in file order: the first row of the file first.
  std::vector<float> values;
  // 1 where the file holds "********" (a value too wide for its field); values[i] is 0 there.
  std::vector<std::uint8_t> too_wide;

  float at(std::int32_t file_row, std::int32_t column) const {
    return values[static_cast<std::size_t>(file_row) * static_cast<std::size_t>(header.xcount) +
                  static_cast<std::size_t>(column)];
  }
  bool is_too_wide(std::int32_t file_row, std::int32_t column) const {
    return too_wide[static_cast<std::size_t>(file_row) * static_cast<std::size_t>(header.xcount) +
                    static_cast<std::size_t>(column)] != 0;
  }
};

}  // namespace quillmere::r2c_read
