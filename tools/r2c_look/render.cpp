/*
 * Lays out and draws one grid as a Raster. render_picture first works out every size and position
 * from the grid header, the cell size and the text widths. It then draws the title, the framed
 * map, the axis ticks, the colour bar with its value labels and the legend onto a picture sized to
 * hold them all. Map cells are coloured through classify and the ColourScale, with fixed colours
 * for missing and too-wide cells.
 */
#include "r2c_look/render.h"

#include <algorithm>
#include <charconv>

#include "base/error.h"
#include "r2c_look/axis_ticks.h"
#include "r2c_look/bitmap_font.h"

namespace r2c_look {
namespace {

// Height of one text line: seven font pixels at kTextScale, which is 14 pixels.
constexpr int kLineHeight = 7 * kTextScale;
constexpr int kBarHeight = 16;
constexpr int kMinBarWidth = 320;
constexpr Rgb kFrameColour{64, 64, 64};

int scaled_width(std::string_view text) { return text_width(text) * kTextScale; }

std::string title_of(const Grid& grid, const std::string& file_name) {
  // A total file has no frame number or date of its own, so its title says "yearly total" instead.
  if (grid.header.kind == FileKind::total) return file_name + "  yearly total";
  return file_name + "  frame " + std::to_string(grid.frame) + "  " + grid.date;
}

std::string units_of(const GridHeader& header) {
  if (header.variable == Variable::temperature) return "tmp  " + std::string(1, kDegree) + "C";
  // Precipitation units follow the file kind: totals are per year, frames are in kg/m^2.
  return header.kind == FileKind::total ? "pcp  mm per year" : "pcp  kg/m^2";
}

bool any_too_wide(const Grid& grid) {
  return std::any_of(grid.too_wide.begin(), grid.too_wide.end(), [](std::uint8_t f) { return f != 0; });
}

// Missing and too-wide cells take their fixed colours first, so their stored values never reach
// scale.colour.
Rgb cell_colour(const Grid& grid, std::int32_t file_row, std::int32_t column, const ColourScale& scale) {
  switch (classify(grid, file_row, column)) {
    case CellClass::missing: return kMissingColour;
    case CellClass::too_wide: return kTooWideColour;
    case CellClass::value: break;
  }
  return scale.colour(grid.at(file_row, column));
}

}  // namespace

// Integer division, then clamp. A 480 x 240 grid gives 720 / 480 = 1, and a 20 x 10 grid gives 36,
// which is clamped to 24.
int automatic_cell(const GridHeader& header) { return std::clamp(720 / std::max(header.xcount, header.ycount), 1, 24); }

std::string value_label(double value) {
  // The comparison is also true for -0.0, and assigning +0 clears the sign, so to_chars writes
  // "0".
  if (value == 0) value = 0;  // no "-0"
  char text[32];
  // General format with 6 significant digits: 2.5 gives "2.5" and 1234567 gives "1.23457e+06",
  // which fits easily in 32 characters.
  const auto result = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 6);
  return std::string(text, result.ptr);
}

Raster render_picture(const Grid& grid, const std::string& file_name, int cell, const ColourScale& scale) {
  const GridHeader& h = grid.header;
  // The sizes are 64-bit so that a large grid times a large cell cannot overflow before the
  // kMaxSide check.
  const std::int64_t map_w = static_cast<std::int64_t>(h.xcount) * cell;
  const std::int64_t map_h = static_cast<std::int64_t>(h.ycount) * cell;
  // The 200 pixels stand for the title, labels, bar and legend around the map. For example, 1000
  // rows at cell 30 make 30000 + 200 and are refused.
  if (kMapLeft + map_w + kMapRightMargin > kMaxSide || map_h + 200 > kMaxSide) {
    throw quillmere::Error("", 0,
                           "a map of " + std::to_string(map_w) + " x " + std::to_string(map_h) +
                               " pixels is more than r2c-look draws: choose a smaller --cell");
  }
  const std::string title = title_of(grid, file_name);
  const std::string units = units_of(h);
  const bool precipitation = h.variable == Variable::precipitation;
  const bool too_wide = any_too_wide(grid);
  const std::string missing_text = h.kind == FileKind::total ? "missing in some frame" : "missing";
  const std::string too_wide_text = "******** too wide";

  // Legend line: units, then a swatch and its words for each special cell kind shown.
  const int swatch = kLineHeight;
  int legend_w = scaled_width(units);
  // Each special entry adds a 24-pixel gap, the swatch, 8 pixels and its words, the same steps by
  // which swatch_entry advances x below.
  if (precipitation) legend_w += 24 + swatch + 8 + scaled_width(missing_text);
  if (too_wide) legend_w += 24 + swatch + 8 + scaled_width(too_wide_text);

  // The colour bar and the legend line up with the map, under its longitude labels.
  const int bar_w = std::max(static_cast<int>(map_w), kMinBarWidth);
  // The picture is as wide as its widest part: the map with its margins, the bar, the title or the
  // legend.
  const int width = std::max({kMapLeft + static_cast<int>(map_w) + kMapRightMargin, kMapLeft + bar_w + kMargin,
                              2 * kMargin + scaled_width(title), kMapLeft + legend_w + kMargin});
  const int map_bottom = kMapTop + static_cast<int>(map_h);  // the frame's bottom row
  // map_bottom is the frame's own line, so ticks start one pixel below it and their labels a gap
  // further down.
  const int longitude_labels_top = map_bottom + 1 + kTickLength + kTickLabelGap;
  const int bar_top = longitude_labels_top + kLineHeight + 12;
  const int labels_top = bar_top + kBarHeight + 8;
  const int legend_top = labels_top + kLineHeight + 10;
  const int height = legend_top + kLineHeight + kMargin;

  Raster picture(width, height, kBackground);
  picture.text(kMargin, kMargin, title, kTextScale, kInk);

  // The map, framed.
  picture.fill(kMapLeft - 1, kMapTop - 1, static_cast<int>(map_w) + 2, static_cast<int>(map_h) + 2, kFrameColour);
  for (std::int32_t y = 0; y < h.ycount; ++y) {
    // With yDelta > 0 the file's last row is northernmost. So when ycount is 3, picture rows 0, 1,
    // 2 take file rows 2, 1, 0.
    const std::int32_t file_row = h.ydelta > 0 ? h.ycount - 1 - y : y;
    for (std::int32_t x = 0; x < h.xcount; ++x) {
      // With xDelta < 0 the columns are reversed the same way, so the westernmost file column
      // lands on the left.
      const std::int32_t column = h.xdelta > 0 ? x : h.xcount - 1 - x;
      picture.fill(kMapLeft + x * cell, kMapTop + y * cell, cell, cell, cell_colour(grid, file_row, column, scale));
    }
  }

  // Ticks out of the frame, never over the map: longitudes below it, labels centred
  // under their tick; latitudes left of it, labels right-aligned beside their tick.
  for (const AxisTick& tick : longitude_ticks(h, cell, kTextScale).ticks) {
    const int x = kMapLeft + tick.offset;
    picture.fill(x, map_bottom + 1, 1, kTickLength, kInk);
    // Shifting left by half the label's width centres it on the tick.
    picture.text(x - scaled_width(tick.label) / 2, longitude_labels_top, tick.label, kTextScale, kInk);
  }
  for (const AxisTick& tick : latitude_ticks(h, cell, kTextScale).ticks) {
    const int y = kMapTop + tick.offset;
    picture.fill(kMapLeft - 1 - kTickLength, y, kTickLength, 1, kInk);
    // Labels end kTickLabelGap pixels left of the tick and are raised half a line, so the tick
    // meets their middle.
    picture.text(kMapLeft - 1 - kTickLength - kTickLabelGap - scaled_width(tick.label), y - kLineHeight / 2, tick.label,
                 kTextScale, kInk);
  }

  // The colour bar, with a tick and a value under each labelled position.
  for (int x = 0; x < bar_w; ++x) {
    // t runs from 0 at the bar's first pixel to 1 at its last. A 1-pixel bar takes t = 0 rather
    // than dividing by bar_w - 1 = 0.
    const double t = bar_w > 1 ? static_cast<double>(x) / (bar_w - 1) : 0.0;
    picture.fill(kMapLeft + x, bar_top, 1, kBarHeight, scale.colour(scale.low() + (scale.high() - scale.low()) * t));
  }
  for (const double tick : scale.ticks()) {
    // Places a tick value on the bar, rounded to the nearest pixel. With low 0, high 10 and bar_w
    // 321, tick 2.5 gives t = 0.25 and lands 80 pixels in.
    const double t = (tick - scale.low()) / (scale.high() - scale.low());
    const int x = kMapLeft + static_cast<int>(t * (bar_w - 1) + 0.5);
    picture.fill(x, bar_top + kBarHeight, 1, 5, kInk);
    const std::string label = value_label(tick);
    // Labels near the ends are moved sideways to stay wholly inside the picture rather than being
    // cut.
    const int label_x = std::clamp(x - scaled_width(label) / 2, 0, width - scaled_width(label));
    picture.text(label_x, labels_top, label, kTextScale, kInk);
  }

  int x = kMapLeft;
  picture.text(x, legend_top, units, kTextScale, kInk);
  x += scaled_width(units) + 24;
  // x is captured by reference, so each entry starts where the one before it ended.
  const auto swatch_entry = [&](Rgb colour, const std::string& words) {
    picture.fill(x, legend_top, swatch, swatch, colour);
    x += swatch + 8;
    picture.text(x, legend_top, words, kTextScale, kInk);
    x += scaled_width(words) + 24;
  };
  if (precipitation) swatch_entry(kMissingColour, missing_text);
  if (too_wide) swatch_entry(kTooWideColour, too_wide_text);
  return picture;
}

}  // namespace r2c_look
