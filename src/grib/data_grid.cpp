#include "grib/data_grid.h"

#include <cmath>

namespace quillmere::grib {
namespace {

// GRIB1 stores a point's latitude and longitude in whole thousandths of a degree: each is off by
// half of one at most, the distance between two by one.
constexpr double kPointRounding = 0.0005;
constexpr double kSpanRounding = 2 * kPointRounding;

// Whole fractions of a degree are tried up to this denominator (1/120: half a minute).
constexpr long kLargestDenominator = 120;

bool within(double value, double estimate, double tolerance) { return std::fabs(value - estimate) <= tolerance; }

// The decimal of `places` places nearest `estimate`.
double decimal(double estimate, int places) {
  const double scale = std::pow(10.0, places);
  return std::round(estimate * scale) / scale;
}

struct CellSize {
  double size = 0;
  double tolerance = 0;
};

// The cell size of `count` cells whose first and last centres are `span` apart; the increment
// for a single cell.
CellSize cell_size(double span, long count, double increment) {
  if (count < 2) return {increment, kPointRounding};
  const double steps = static_cast<double>(count - 1);
  const double tolerance = kSpanRounding / steps;
  return {simplest_cell_size(span / steps, tolerance), tolerance};
}

}  // namespace

double centred_longitude(double longitude) {
  double l = std::fmod(longitude + 180.0, 360.0);
  if (l < 0) l += 360.0;
  return l - 180.0;
}

double simplest_cell_size(double estimate, double tolerance) {
  for (int places = 0; places <= 2; ++places) {
    const double d = decimal(estimate, places);
    if (d > 0 && within(d, estimate, tolerance)) return d;
  }
  if (estimate > 0) {
    const double k = std::round(1.0 / estimate);
    if (k >= 1 && k <= kLargestDenominator && within(1.0 / k, estimate, tolerance)) return 1.0 / k;
  }
  for (int places = 3; places <= 6; ++places) {
    const double d = decimal(estimate, places);
    if (d > 0 && within(d, estimate, tolerance)) return d;
  }
  return estimate;
}

double simplest_decimal(double value, double tolerance) {
  for (int places = 0; places <= 6; ++places) {
    const double d = decimal(value, places);
    if (within(d, value, tolerance)) return d == 0 ? 0.0 : d;
  }
  return value;
}

double simplest_edge(double edge) {
  constexpr double kFloatAt360 = 0.00003;
  return simplest_decimal(edge, kPointRounding - kFloatAt360);
}

DataGrid data_grid(const GribFacts& f) {
  DataGrid g;
  g.columns = f.ni;
  g.rows = f.nj;
  // Columns run west to east; a grid across the date line has its last longitude below its first.
  double x_span = std::fmod(f.last_longitude - f.first_longitude, 360.0);
  if (x_span < 0) x_span += 360.0;
  const CellSize x = cell_size(x_span, f.ni, f.i_increment);
  const double y_increment = f.j_increment > 0 ? f.j_increment : x.size;
  const CellSize y = cell_size(std::fabs(f.last_latitude - f.first_latitude), f.nj, y_increment);
  g.x_cell = x.size;
  g.y_cell = y.size;
  g.x_cell_tolerance = x.tolerance;
  g.y_cell_tolerance = y.tolerance;
  g.north_to_south = !f.j_scans_positively;
  g.west_centre = centred_longitude(f.first_longitude);
  g.south_centre = f.j_scans_positively ? f.first_latitude : f.last_latitude;
  g.north_centre = f.j_scans_positively ? f.last_latitude : f.first_latitude;
  g.west_edge = g.west_centre - g.x_cell / 2;
  g.south_edge = g.south_centre - g.y_cell / 2;
  g.edge_tolerance = kPointRounding + (x.tolerance > y.tolerance ? x.tolerance : y.tolerance) / 2;
  return g;
}

}  // namespace quillmere::grib
