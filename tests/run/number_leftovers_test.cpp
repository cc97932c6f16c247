// Number-like leftovers in quillmere.cfg: the configuration read whole, one record typed as
// users type numbers, and the warnings it gives on standard error (the values taken are the
// free-form rules' own, unchanged).
#include <errno.h>  // program_invocation_short_name
#include <gtest/gtest.h>

#include <string>

#include "output/sink.h"
#include "run/configuration.h"
#include "support/program_run.h"

namespace quillmere::run {
namespace {

struct Case {
  int record;           // configuration record, 1 to 12
  std::string text;     // its record
  std::string warning;  // on standard error, without "quillmere: warning: "; empty: none
};

// Reads a configuration whose record `c.record` is `c.text` into `cfg`; returns standard
// error, with the configuration file's path as "quillmere.cfg".
std::string warnings_of(const Case& c, Configuration& cfg) {
  const std::string good[] = {"-100.0", "40.0", "3", "2", "0.5", "0.25", "LATLONG", "WGS84", "6", "1.0", "NW", "dK"};
  std::string text;
  for (int k = 1; k <= 12; ++k) text += (k == c.record ? c.text : good[k - 1]) + "\n";
  testing::WorkFolder folder;
  folder.write("quillmere.cfg", text);
  output::Sink console = output::Sink::create_file(folder.file("console.txt"));
  ::testing::internal::CaptureStderr();
  cfg = read_configuration(console, folder.file("quillmere.cfg"));
  std::string err = ::testing::internal::GetCapturedStderr();
  for (std::size_t at; (at = err.find(folder.file("quillmere.cfg"))) != std::string::npos;) {
    err.replace(at, folder.file("quillmere.cfg").size(), "quillmere.cfg");
  }
  return err;
}

TEST(NumberLeftovers, TextThatReadsAsMoreOfTheNumberIsWarnedOfOtherCommentsAreNot) {
  const Case cases[] = {
      // Thousands separators and decimal commas.
      {10, "1,000", "record 10: scale factor read as 1; ',000' after it is ignored: write 1000"},
      {10, "1 000", "record 10: scale factor read as 1; ' 000' after it is ignored: write 1000"},
      {10, "1,000,000", "record 10: scale factor read as 1; ',000,000' after it is ignored: write 1000000"},
      {10, "1 000 000   scale factor",
       "record 10: scale factor read as 1; ' 000 000' after it is ignored: write 1000000"},
      {10, "21 600 seconds", "record 10: scale factor read as 21; ' 600' after it is ignored: write 21600"},
      {10, "0,5", "record 10: scale factor read as 0; ',5' after it is ignored: write 0.5"},
      {10, "-0,5", "record 10: scale factor read as -0; ',5' after it is ignored: write -0.5"},
      {5, "1,5  degrees", "record 5: xDelta read as 1; ',5' after it is ignored: write 1.5"},
      {1, "-100,5", "record 1: xOrigin read as -100; ',5' after it is ignored: write -100.5"},
      {2, "40,25, y origin", "record 2: yOrigin read as 40; ',25' after it is ignored: write 40.25"},
      {3, "1,440", "record 3: xcount read as 1; ',440' after it is ignored: write 1440"},
      {9, "6 000", "record 9: time step read as 6; ' 000' after it is ignored: write 6000"},
      // Where the number meant is not clear, the warning says what was taken and left.
      {4, "3,5", "record 4: ycount read as 3; ',5' after it is ignored"},
      {10, "2.5,75", "record 10: scale factor read as 2.5; ',75' after it is ignored"},
      {10, "1000,000", "record 10: scale factor read as 1000; ',000' after it is ignored"},
      {10, "2,5", "record 10: scale factor read as 2; ',5' after it is ignored: write 2.5"},
      {10, "1,000,5", "record 10: scale factor read as 1; ',000,5' after it is ignored"},
      // Comments and separators as users write them.
      {10, "1.0   scale factor", ""},
      {9, "6   time step in hours", ""},
      {5, "5.0  5 degrees", ""},
      {2, "40.0, y origin", ""},
      {10, "1, 000", ""},
      {10, "1  000", ""},
      {10, "1\t000", ""},
      {10, "1 0000", ""},
      {10, "1 00", ""},
      {10, "1 000x", ""},
      {10, "1000 / 1000 mm a metre", ""},
      {10, "1000,", ""},
      // Text records are not numbers.
      {7, "LAT,000", ""},
      {8, "WGS 840", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "record " << c.record << ": \"" << c.text << '"');
    Configuration cfg;
    const std::string want = c.warning.empty() ? ""
                                               : std::string(program_invocation_short_name) +
                                                     ": warning: quillmere.cfg, " + c.warning + "\n";
    EXPECT_EQ(warnings_of(c, cfg), want);
  }
}

}  // namespace
}  // namespace quillmere::run
