// Which cells of an r2c file an export leaves missing: the value quillmere writes for a missing
// cell of each kind of file, and fields too wide for their columns; every other value is kept,
// and written back with the file's decimals.
#include "r2c_export/cell_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace r2c_export_test {
namespace {

using quillmere::Variable;
using quillmere::r2c_read::FileKind;
using quillmere::r2c_read::Grid;

// Builds a 1 x 1 grid whose header gives cell_value and value_text the kind of file and the
// variable that decide the marker and the decimals.
Grid one_cell(FileKind kind, Variable variable, float value, bool too_wide = false) {
  Grid g;
  g.header.kind = kind;
  g.header.variable = variable;
  g.header.xcount = 1;
  g.header.ycount = 1;
  g.values = {value};
  // too_wide holds one flag per value. A set flag makes the cell missing whatever its value: the
  // "precipitation too wide" case holds 0 and still expects nothing.
  g.too_wide = {static_cast<std::uint8_t>(too_wide)};
  return g;
}

// The marker depends on the kind of file and the variable. In frames, precipitation is missing
// only at exactly -1 (-1.5 and 1 are kept) and temperature only at exactly 100 (-100 and -1 are
// kept). In totals, -1 and -1460 are missing; -1460 is what -1 summed over 1460 frames would give.
TEST(CellValue, MissingAsEachKindOfFileWritesIt) {
  struct Case {
    const char* label;
    FileKind kind;
    Variable variable;
    float value;
    bool too_wide;
    // An empty optional means the cell is missing, and then the text is not checked.
    std::optional<float> expected;
    // The decimals follow the file: three for precipitation frames, two for temperature, none for
    // a yearly total.
    const char* text;  // value_text of the value kept
  };
  const Case cases[] = {
      {"precipitation -1 is missing", FileKind::frames, Variable::precipitation, -1.0f, false, {}, ""},
      {"precipitation 0", FileKind::frames, Variable::precipitation, 0.0f, false, 0.0f, "0.000"},
      {"precipitation below 0 but not -1", FileKind::frames, Variable::precipitation, -1.5f, false, -1.5f, "-1.500"},
      {"precipitation 1 is no marker", FileKind::frames, Variable::precipitation, 1.0f, false, 1.0f, "1.000"},
      {"precipitation too wide", FileKind::frames, Variable::precipitation, 0.0f, true, {}, ""},
      {"temperature 100, the upper limit, is missing", FileKind::frames, Variable::temperature, 100.0f, false, {}, ""},
      {"temperature -100 is a value held to its limit", FileKind::frames, Variable::temperature, -100.0f, false,
       -100.0f, "-100.00"},
      {"temperature -1 is a value", FileKind::frames, Variable::temperature, -1.0f, false, -1.0f, "-1.00"},
      {"temperature 99.99", FileKind::frames, Variable::temperature, 99.99f, false, 99.99f, "99.99"},
      {"a total missing all year", FileKind::total, Variable::precipitation, -1460.0f, false, {}, ""},
      {"a total missing in a frame", FileKind::total, Variable::precipitation, -1.0f, false, {}, ""},
      {"a dry total", FileKind::total, Variable::precipitation, 0.0f, false, 0.0f, "0"},
      {"a total rounded from just below zero", FileKind::total, Variable::precipitation, -0.0f, false, 0.0f, "0"},
      {"a total", FileKind::total, Variable::precipitation, 1598.0f, false, 1598.0f, "1598"},
  };
  for (const Case& c : cases) {
    const Grid g = one_cell(c.kind, c.variable, c.value, c.too_wide);
    const std::optional<float> value = r2c_export::cell_value(g, 0, 0);
    EXPECT_EQ(value, c.expected) << c.label;
    if (value) {
      // A kept -0.0 must come back as +0, so that a total rounded from just below zero prints "0"
      // and not "-0".
      EXPECT_FALSE(std::signbit(*value) && *value == 0) << c.label;
      // value_text takes only the header, so the decimals depend on kind and variable, never on
      // the cell.
      EXPECT_EQ(r2c_export::value_text(g.header, *value), c.text) << c.label;
    }
  }
}

}  // namespace
}  // namespace r2c_export_test
