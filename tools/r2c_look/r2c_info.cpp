/*
 * Builds the --info summary. r2c_info opens a stream and dispatches on the header's kind.
 * frames_info reads frame after frame into one reused Grid and classifies each cell. Value cells
 * feed a Range, and missing, too-wide and temperature-limit cells feed per-frame Counts.
 * total_info reads the single total grid. Both assemble their text from grid_line and range_line.
 */
#include "r2c_look/r2c_info.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "output/r2c_format.h"
#include "r2c_look/colour_scale.h"
#include "r2c_look/r2c_names.h"
#include "r2c_look/render.h"

namespace r2c_look {
namespace {

// Minimum, maximum and sum of the values counted.
struct Range {
  // min starts at infinity and max at minus infinity, so the first add sets both. range_line reads
  // them only when count is above 0.
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  double sum = 0;
  std::int64_t count = 0;

  void add(double value) {
    min = std::min(min, value);
    max = std::max(max, value);
    sum += value;
    ++count;
  }
};

// A cell kind counted over the frames: how many cells, and in how many frames.
struct Count {
  // in_this_frame gathers one frame, and end_frame folds it into the totals. Example: 3, 0 and 2
  // hits in three frames give cells 5 and frames 2.
  std::int64_t cells = 0;
  std::int32_t frames = 0;
  std::int64_t in_this_frame = 0;

  void add() { ++in_this_frame; }
  void end_frame() {
    cells += in_this_frame;
    if (in_this_frame > 0) ++frames;
    in_this_frame = 0;
  }
};

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  // No "-0.00" for a mean a hair below zero.
  if (out.starts_with('-') && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

std::string grid_line(const GridHeader& h) {
  return "grid: " + std::to_string(h.xcount) + " x " + std::to_string(h.ycount) + " cells, origin " +
         value_label(h.xorigin) + " " + value_label(h.yorigin) + ", spacing " + value_label(h.xdelta) + " " +
         value_label(h.ydelta) + "\n";
}

// `left_out` names the cells kept out of the range: "missing and too wide" or "too wide".
std::string range_line(const Range& r, std::int64_t of, const char* what, int decimals, int mean_decimals,
                       const char* left_out) {
  // Reached when every cell was left out, or when no cell was read.
  if (r.count == 0) {
    return "values: none (" + std::string(left_out) + " cells left out: all " + std::to_string(of) + " " + what + ")\n";
  }
  return "values: min " + fixed(r.min, decimals) + ", max " + fixed(r.max, decimals) + ", mean " +
         fixed(r.sum / static_cast<double>(r.count), mean_decimals) + " over " + std::to_string(r.count) + " of " +
         std::to_string(of) + " " + what + " (" + left_out + " cells left out)\n";
}

std::string count_text(const Count& c, std::int32_t frames) {
  return std::to_string(c.cells) + ", in " + std::to_string(c.frames) + " of " + std::to_string(frames) +
         (frames == 1 ? " frame" : " frames");
}

std::string frames_info(R2cStream& stream) {
  const GridHeader& h = stream.header();
  const bool precipitation = h.variable == Variable::precipitation;
  const int decimals = quillmere::output::r2c::frame_decimals(h.variable);
  Range range;
  Count missing, too_wide, at_top, at_bottom;
  std::string first_date;
  Grid grid;
  // grid is reused for each frame, and the date read after the loop is taken as the last frame's.
  while (stream.next_frame(&grid)) {
    // The first date is taken only from the frame numbered 1. Without such a frame it stays empty.
    if (grid.frame == 1) first_date = grid.date;
    for (std::int32_t row = 0; row < h.ycount; ++row) {
      for (std::int32_t column = 0; column < h.xcount; ++column) {
        switch (classify(grid, row, column)) {
          // continue here moves on to the next column, so these cells never reach the range or the
          // limit counts.
          case CellClass::too_wide: too_wide.add(); continue;
          case CellClass::missing: missing.add(); continue;
          case CellClass::value: break;
        }
        const float value = grid.at(row, column);
        // Cells exactly at the limits are counted and still enter the range.
        if (!precipitation && value == 100.0f) at_top.add();
        if (!precipitation && value == -100.0f) at_bottom.add();
        range.add(value);
      }
    }
    // Every frame is closed, including frames with no hits, so each frame count covers the whole
    // run.
    for (Count* c : {&missing, &too_wide, &at_top, &at_bottom}) c->end_frame();
  }
  const std::int32_t frames = stream.frames_read();
  // frames is widened before multiplying, so the count of values cannot overflow 32 bits.
  const std::int64_t values = static_cast<std::int64_t>(frames) * h.xcount * h.ycount;

  std::string out =
      precipitation ? "precipitation frame file (pcp, kg/m^2)\n" : "temperature frame file (tmp, degrees C)\n";
  out += grid_line(h);
  // With no frames there are no dates or values to report, so the summary stops after the grid
  // line.
  if (frames == 0) return out + "frames: 0\nvalues: none\n";
  out += "frames: " + std::to_string(frames) + ", first " + first_date + ", last " + grid.date + "\n";
  out +=
      range_line(range, values, "cell values", decimals, decimals, precipitation ? "missing and too wide" : "too wide");
  if (precipitation) {
    out += "missing cells (-1.000): " + count_text(missing, frames) + "\n";
  } else {
    out += "cells at 100.00: " + count_text(at_top, frames) + "\n";
    out += "cells at -100.00: " + count_text(at_bottom, frames) + "\n";
  }
  out += "too wide cells (********): " + count_text(too_wide, frames) + "\n";
  return out;
}

std::string total_info(R2cStream& stream) {
  const Grid grid = stream.read_total();
  const GridHeader& h = grid.header;
  Range range;
  std::int64_t below_zero = 0, too_wide = 0;
  for (std::int32_t row = 0; row < h.ycount; ++row) {
    for (std::int32_t column = 0; column < h.xcount; ++column) {
      if (grid.is_too_wide(row, column)) {
        ++too_wide;
        continue;
      }
      // A cell missing in some frame counts -1 for each: its total is no amount of rain. (One
      // whose rain outweighs that is not told apart; it stays in.)
      const float value = grid.at(row, column);
      // A total of exactly 0 is kept as a value. Only negative totals are set aside as missing.
      if (value < 0) {
        ++below_zero;
        continue;
      }
      range.add(value);
    }
  }
  std::string out = "precipitation yearly total file (mm per year)\n";
  out += grid_line(h);
  // Totals print as whole numbers, and their mean with 2 decimals.
  out += range_line(range, static_cast<std::int64_t>(h.xcount) * h.ycount, "cells", 0, 2, "below zero and too wide");
  out += "cells below zero (missing in some frame, -1 for each): " + std::to_string(below_zero) + "\n";
  out += "too wide cells (********): " + std::to_string(too_wide) + "\n";
  return out;
}

}  // namespace

std::string r2c_info(const std::string& path) {
  R2cStream stream(path);
  // Which summary is built depends only on the header's kind.
  const std::string body = stream.header().kind == FileKind::total ? total_info(stream) : frames_info(stream);
  return path + ": " + body;
}

}  // namespace r2c_look
