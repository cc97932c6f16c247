#include "r2c_look/axis_ticks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "r2c_look/bitmap_font.h"

namespace r2c_look {
namespace {

// Degrees beyond this are no geographic grid: such a header gets no ticks rather than
// tick numbers that overflow.
constexpr double kLargestDegree = 1e6;
// Tick degrees within this share of a step of the map's edge count as on it, so that a
// tick on the edge is not lost to the rounding of the header's decimals.
constexpr double kEdgeSlack = 1e-7;

// Where ticks may go along one axis: degrees `low` .. `high` over `pixels` pixels, the
// tick offsets counted from `low` (from_high false: west to east) or from `high` (from
// the north down).
int pixels_of(std::int32_t count, int cell) {
  return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(count) * cell, INT_MAX));
}

struct Span {
  double low = 0;
  double high = 0;
  double pixels_per_degree = 0;
  int pixels = 0;
  bool from_high = false;
};

Span longitude_span(const GridHeader& h, int cell) {
  const double west = h.xdelta > 0 ? h.xorigin : h.xorigin + h.xcount * h.xdelta;
  const double width = h.xcount * std::fabs(h.xdelta);
  return {west, west + width, cell / std::fabs(h.xdelta), pixels_of(h.xcount, cell), false};
}

Span latitude_span(const GridHeader& h, int cell) {
  const double south = h.ydelta > 0 ? h.yorigin : h.yorigin + h.ycount * h.ydelta;
  const double height = h.ycount * std::fabs(h.ydelta);
  return {south, south + height, cell / std::fabs(h.ydelta), pixels_of(h.ycount, cell), true};
}

std::string degrees_text(std::int64_t hundredths) {
  std::string text = std::to_string(hundredths / 100);
  const std::int64_t fraction = hundredths % 100;
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

// The ticks of `step` over `span`, labelled by `label`; nothing when `step` puts them
// closer than `spacing(labels)` pixels.
template <typename Label, typename Spacing>
AxisTicks ticks_at_step(const Span& span, std::int32_t step, std::int64_t lowest, std::int64_t highest, Label label,
                        Spacing spacing) {
  AxisTicks out;
  const double step_pixels = step / 100.0 * span.pixels_per_degree;
  const auto first = static_cast<std::int64_t>(std::ceil(span.low * 100 / step - kEdgeSlack));
  const auto last = static_cast<std::int64_t>(std::floor(span.high * 100 / step + kEdgeSlack));
  for (std::int64_t k = std::max(first, lowest / step); k <= std::min(last, highest / step); ++k) {
    const std::int64_t hundredths = k * step;
    const double degrees = hundredths / 100.0;
    const double along = span.from_high ? span.high - degrees : degrees - span.low;
    // The pixel whose span holds the degree; a hair of slack for a degree on a cell edge.
    const double pixel =
        std::clamp(std::floor(along * span.pixels_per_degree + 1e-6), 0.0, static_cast<double>(span.pixels));
    out.ticks.push_back({static_cast<int>(pixel), label(hundredths)});
  }
  if (out.ticks.empty() || step_pixels < spacing(out.ticks)) return {};
  out.step = step;
  return out;
}

template <typename Label, typename Spacing>
AxisTicks choose_ticks(const Span& span, std::int64_t lowest, std::int64_t highest, Label label, Spacing spacing,
                       int least_spacing) {
  if (!(std::fabs(span.low) < kLargestDegree && std::fabs(span.high) < kLargestDegree &&
        std::isfinite(span.pixels_per_degree))) {
    return {};
  }
  for (const std::int32_t step : kTickSteps) {
    // Steps that cannot fit even one-character labels are passed over before their ticks
    // are counted: on a large grid drawn small they would be many.
    if (step / 100.0 * span.pixels_per_degree < least_spacing) continue;
    AxisTicks ticks = ticks_at_step(span, step, lowest, highest, label, spacing);
    if (ticks.step != 0) return ticks;
  }
  return {};
}

}  // namespace

std::string longitude_label(std::int64_t hundredths) {
  std::int64_t v = hundredths % 36000;
  if (v > 18000) v -= 36000;
  if (v <= -18000) v += 36000;
  if (v == 0 || v == 18000) return degrees_text(v);
  return degrees_text(std::llabs(v)) + (v > 0 ? "E" : "W");
}

std::string latitude_label(std::int64_t hundredths) {
  if (hundredths == 0) return "0";
  return degrees_text(std::llabs(hundredths)) + (hundredths > 0 ? "N" : "S");
}

AxisTicks longitude_ticks(const GridHeader& header, int cell, int text_scale) {
  // Labels side by side keep at least a character and a half between them.
  const int gap = 8 * text_scale;
  const auto spacing = [&](const std::vector<AxisTick>& ticks) {
    int widest = 0;
    for (const AxisTick& t : ticks) widest = std::max(widest, text_width(t.label) * text_scale);
    return widest + gap;
  };
  const auto unbounded = static_cast<std::int64_t>(kLargestDegree * 100);
  return choose_ticks(longitude_span(header, cell), -unbounded, unbounded, longitude_label, spacing,
                      kGlyphWidth * text_scale + gap);
}

AxisTicks latitude_ticks(const GridHeader& header, int cell, int text_scale) {
  // Labels one above the other keep a label's height between them.
  const int spacing = 2 * kGlyphHeight * text_scale;
  return choose_ticks(
      latitude_span(header, cell), -9000, 9000, latitude_label, [&](const std::vector<AxisTick>&) { return spacing; },
      spacing);
}

}  // namespace r2c_look
