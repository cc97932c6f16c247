#pragma once
// The grid of a GRIB file's first record as an r2c grid sees it: its counts, its cell size, the
// corner of its first cell and the order of its rows. GRIB1 stores the first and last points and
// the increments in whole thousandths of a degree, so an increment of 1/16 degree reads 0.062: on
// 320 columns the last one would land 2.5 cells from its data. The cell size is therefore worked
// out from the first and last points, which the rounding leaves a thousandth of a degree apart
// at most over the whole grid, and taken as the simplest value they allow (0.0625, 1/12).

#include "grib/grib_facts.h"

namespace quillmere::grib {

struct DataGrid {
  long columns = 0;   // Ni, west to east
  long rows = 0;      // Nj
  double x_cell = 0;  // degrees
  double y_cell = 0;
  // How far from x_cell and y_cell the grid's points leave the true cell size.
  double x_cell_tolerance = 0;
  double y_cell_tolerance = 0;
  double west_centre = 0;   // longitude of the first column's centre, in [-180, 180)
  double south_centre = 0;  // latitude of the southernmost row's centre
  double north_centre = 0;
  double west_edge = 0;   // west_centre less half a cell: the r2c grid's xOrigin
  double south_edge = 0;  // south_centre less half a cell: its yOrigin
  // How far the corner may be from west_edge and south_edge for the points' rounding.
  double edge_tolerance = 0;
  bool north_to_south = false;  // rows stored north first: written last row first ("NW")
};

// The grid of `facts`, a regular latitude/longitude grid with columns west to east and counts of
// at least 1 (the callers refuse others first).
DataGrid data_grid(const GribFacts& facts);

// The simplest cell size within `tolerance` of `estimate`: a decimal of at most two places
// (0.25, 2.5), else a whole fraction of a degree (1/16, 1/12), else a decimal of up to six
// places; `estimate` itself when none is that close.
double simplest_cell_size(double estimate, double tolerance);

// The decimal of the fewest places, up to six, within `tolerance` of `value` (-110 for the
// -110.00025 that a 1/16 degree grid's first centre, kept as -109.969, gives its corner);
// `value` itself when none is that close.
double simplest_decimal(double value, double tolerance);

// An edge worked out from a first centre that GRIB1 keeps to a thousandth of a degree, which may
// be off by half of one (-110.00025 for a 1/16 degree grid from -110), as the simplest decimal
// that close (-110), less a float's precision at 360 degrees: quillmere reads a configured corner
// as a float, and one written so stays within the data's corner.
double simplest_edge(double edge);

// `longitude` in [-180, 180).
double centred_longitude(double longitude);

}  // namespace quillmere::grib
