// The picture a user checks the domain setting with: a GRIB year whose hot cell is the
// north-west corner, converted by quillmere (through our wgrib), then drawn by r2c-look.
// Whichever way the GRIB stores its rows, with the matching domain code the hot cell
// must come out at the top left, in the frame file and in the yearly total.
#include <gtest/gtest.h>

#include <filesystem>

#include "png_pixels.h"
#include "r2c_look/render.h"
#include "support/grib_fixtures.h"
#include "support/program_run.h"
#include "support/run_fixtures.h"

namespace r2c_look_test {
namespace {

using quillmere::testing::ProgramResult;
using quillmere::testing::run_in;
using quillmere::testing::WorkFolder;

struct Storage {
  const char* label;
  long j_scans_positively;  // 0: rows stored north to south
  std::string domain;       // "NW" writes the dump's rows last first
};

void PrintTo(const Storage& s, std::ostream* os) { *os << s.label; }

class DomainCode : public ::testing::TestWithParam<Storage> {};

TEST_P(DomainCode, NorthWestCellDrawnTopLeft) {
  const Storage& s = GetParam();
  // 3 x 2 grid, the rain of two 6-hour steps; the north-west value is 40, the rest 0.
  std::string grib;
  for (const long time : {0L, 600L}) {
    wgrib_test::RegularGrib g;
    g.j_scans_positively = s.j_scans_positively;
    g = wgrib_test::on_test_grid(g);  // the grid of the configuration
    g.time = time;
    g.keys = {{"timeRangeIndicator", 4}, {"P1", 0}, {"P2", 6}};
    g.values =
        s.j_scans_positively == 0 ? std::vector<double>{40, 0, 0, 0, 0, 0} : std::vector<double>{0, 0, 0, 40, 0, 0};
    grib += wgrib_test::encode_regular_grib1(g);
  }
  WorkFolder folder;
  folder.write("quillmere.cfg", quillmere::testing::test_configuration("6", "1.0", s.domain, "dK"));
  folder.write("glb_2017_pcp.grb", grib);
  std::filesystem::create_symlink(WGRIB_BINARY, folder.file("wgrib"));
  const ProgramResult q = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
  ASSERT_EQ(q.exit_code, 0) << q.err;

  for (const std::string name : {"glb_2017_pcp.r2c", "2017_sum_pcp.r2c"}) {
    const ProgramResult r = run_in(folder.path(), R2C_LOOK_BINARY, {name, "--cell", "10", "-o", "look.png"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const DecodedPng png = read_png(folder.file("look.png"));
    ASSERT_GT(png.width, 0);
    // The scale tops at 50 (rounded up from 40): the hot cell is a dark blue, the others
    // the palest yellow of 0.
    const Pixel dry{255, 255, 217};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        const Pixel p = png.at(r2c_look::kMapLeft + x * 10 + 5, r2c_look::kMapTop + y * 10 + 5);
        if (x == 0 && y == 0) {
          EXPECT_LT(p.r, 100) << name << " top-left cell";
        } else {
          EXPECT_EQ(p, dry) << name << " cell " << x << "," << y;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DomainCode,
                         ::testing::Values(Storage{"north_to_south_NW", 0, "NW"},
                                           Storage{"south_to_north_SW", 1, "SW"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace r2c_look_test
