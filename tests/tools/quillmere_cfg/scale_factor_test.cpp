// The scale factor that makes a field's values millimetres per frame: a wrong one is a factor
// of a thousand (or of the seconds of a step) in every frame the users' model is forced with.
#include "quillmere_cfg/scale_factor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quillmere_cfg::scale_factor;

TEST(ConfigurationScaleFactor, MakesMillimetresPerFrameOfEachUnit) {
  struct Case {
    std::string units;
    std::string field;
    long step_hours;
    std::string value;
    std::string comment;
  };
  const Case cases[] = {
      {"m", "tp", 6, "1000", "scale factor: tp in m: 1000 makes mm, the yearly total too"},
      {"kg m**-2", "tp", 6, "1", "scale factor: tp in kg m**-2: already mm, the yearly total too"},
      {"kg m-2", "tp", 6, "1", "scale factor: tp in kg m-2: already mm, the yearly total too"},
      {"mm", "tp", 3, "1", "scale factor: tp in mm: already mm, the yearly total too"},
      {"kg m**-2 s**-1", "prate", 6, "21600",
       "scale factor: prate in kg m**-2 s**-1: a rate per second: times the 21600 s of a step makes mm, the yearly "
       "total too"},
      {"kg m-2 s-1", "prate", 1, "3600",
       "scale factor: prate in kg m-2 s-1: a rate per second: times the 3600 s of a step makes mm, the yearly total "
       "too"},
      {"m s**-1", "lsrr", 6, "21600000",
       "scale factor: lsrr in m s**-1: a rate per second: times the 21600 s of a step and 1000 mm a metre makes mm, "
       "the yearly total too"},
      {"m s**-1", "lsrr", 1, "3600000",
       "scale factor: lsrr in m s**-1: a rate per second: times the 3600 s of a step and 1000 mm a metre makes mm, "
       "the yearly total too"},
      {"K", "2t", 6, "1", "scale factor: 2t in K: as decoded"},
      {"unknown", "parameter 1 of table 255 (centre 98)", 6, "1",
       "scale factor: parameter 1 of table 255 (centre 98) of unknown unit: as decoded"},
      {"", "x", 6, "1", "scale factor: x of unknown unit: as decoded"},
      {"m**2 s**-1", "strf", 6, "1", "scale factor: strf in m**2 s**-1: as decoded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units + " at " + std::to_string(c.step_hours) + " h");
    const quillmere_cfg::ScaleFactor factor = scale_factor(c.units, c.field, c.step_hours);
    EXPECT_EQ(factor.value, c.value);
    EXPECT_EQ(factor.factor, std::stod(c.value));
    EXPECT_EQ(factor.comment, c.comment);
  }
}

}  // namespace
