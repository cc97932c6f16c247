// The scale factor that makes a field's values millimetres per frame: a wrong one is a factor
// of a thousand (or of the seconds of a step) in every frame the users' model is forced with.
#include "quillmere_cfg/scale_factor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quillmere_cfg::scale_factor;

// Each case runs scale_factor(units, field, step_hours) and checks the factor's text, its number
// and its comment. Metres get 1000, kg m-2 and mm stay 1, and a rate per second is multiplied by
// the seconds of a step (6 h gives 21600). Metres per second take both factors: 21600 x 1000 =
// 21600000. Any other unit stays 1, "as decoded".
TEST(ConfigurationScaleFactor, MakesMillimetresPerFrameOfEachUnit) {
  struct Case {
    std::string units;
    std::string field;
    long step_hours;
    // Only per-second units depend on the step. The tp case in mm at 3 h still gives 1.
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
    // The trace names units and step because lsrr in m s**-1 appears twice, at 6 h and at 1 h.
    SCOPED_TRACE(c.units + " at " + std::to_string(c.step_hours) + " h");
    const quillmere_cfg::ScaleFactor factor = scale_factor(c.units, c.field, c.step_hours);
    EXPECT_EQ(factor.value, c.value);
    // The number must equal the text read back exactly. For "21600000" that is 2.16e7, which a
    // double holds exactly.
    EXPECT_EQ(factor.factor, std::stod(c.value));
    // The whole comment is compared. Empty units and "unknown" both read "of unknown unit", and
    // only the converted precipitation units add "the yearly total too".
    EXPECT_EQ(factor.comment, c.comment);
  }
}

// A factor given on the command line wins; its comment says what a known unit would give instead.
TEST(ConfigurationScaleFactor, GivenFactorWithWhatTheUnitGives) {
  // scale_factor with a fourth argument, the factor given on the command line, which is kept as it
  // is. The comment adds what the unit would give only when that differs from the given factor: tp
  // in m given 1000 shows no aside. Units that are left as decoded show none either.
  const struct {
    const char* units;
    const char* field;
    double given;
    const char* value;
    const char* comment;
  } cases[] = {
      {"m", "tp", 1000, "1000", "scale factor: 1000 (--scale)"},
      {"m", "tp", 1, "1", "scale factor: 1 (--scale; tp in m gives 1000)"},
      {"kg m**-2 s**-1", "prate", 3600, "3600", "scale factor: 3600 (--scale; prate in kg m**-2 s**-1 gives 21600)"},
      {"unknown", "parameter 1 of table 255 (centre 98)", 0.001, "0.001", "scale factor: 0.001 (--scale)"},
      {"K", "2t", 1, "1", "scale factor: 1 (--scale)"},
      {"kg m-2", "tp", 2.5e-7, "2.5e-07", "scale factor: 2.5e-07 (--scale; tp in kg m-2 gives 1)"},
  };
  for (const auto& c : cases) {
    // The step is fixed at 6 h, so the prate aside reads 21600.
    const quillmere_cfg::ScaleFactor factor = scale_factor(c.units, c.field, 6, c.given);
    // The text is the given number as printed: 2.5e-7 becomes "2.5e-07" and 0.001 stays "0.001".
    EXPECT_EQ(factor.value, c.value) << c.comment;
    EXPECT_EQ(factor.factor, c.given) << c.comment;
    EXPECT_EQ(factor.comment, c.comment);
  }
}

}  // namespace
