#include "output/free_form_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "output/sink.h"
#include "support/program_run.h"

namespace quillmere::output {
namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Captures free-form writes as the exact bytes of a file, line ends included.
class FreeFormRecords : public ::testing::Test {
 protected:
  std::string written(const std::function<void(Sink&)>& write) {
    {
      Sink sink = Sink::create_file(path_);
      write(sink);
      sink.close();
    }
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string written(std::initializer_list<Item> items) {
    return written([&](Sink& sink) { write_free_form(sink, items); });
  }

  quillmere::testing::WorkFolder folder_;
  std::string path_ = folder_.file("records.txt");
};

TEST_F(FreeFormRecords, WorkedExamples) {
  struct Case {
    const char* what;
    std::function<void(Sink&)> write;
    std::string expected;
  };
  const Case cases[] = {
      {"integer 5", [](Sink& s) { write_free_form(s, {5}); }, "           5\r\n"},
      {"integer -1440", [](Sink& s) { write_free_form(s, {-1440}); }, "       -1440\r\n"},
      {"real 45.5", [](Sink& s) { write_free_form(s, {45.5f}); }, "   45.50000    \r\n"},
      {"real 0.001", [](Sink& s) { write_free_form(s, {0.001f}); }, "  1.0000000E-03\r\n"},
      {"real 0.25", [](Sink& s) { write_free_form(s, {0.25f}); }, "  0.2500000    \r\n"},
      {"real -180", [](Sink& s) { write_free_form(s, {-180.0f}); }, "  -180.0000    \r\n"},
      {"real 9999999", [](Sink& s) { write_free_form(s, {9999999.0f}); }, "   9999999.    \r\n"},
      {"real 10000000", [](Sink& s) { write_free_form(s, {10000000.0f}); }, "  1.0000000E+07\r\n"},
      {"real 0", [](Sink& s) { write_free_form(s, {0.0f}); }, "  0.0000000E+00\r\n"},
      {"text abc", [](Sink& s) { write_free_form(s, {"abc"}); }, " abc\r\n"},
      {"texts ab cd",
       [](Sink& s) {
         write_free_form(s, {"ab", "cd"});
       },
       " abcd\r\n"},
      {"text and integer",
       [](Sink& s) {
         write_free_form(s, {"# files =", 1});
       },
       " # files =           1\r\n"},
      {"integer and text",
       [](Sink& s) {
         write_free_form(s, {5, "abc"});
       },
       "           5 abc\r\n"},
      // 42 characters: 4 trailing blanks of the second real's field and 11 leading ones of the
      // integer's field stand before the "1".
      {"two reals and an integer",
       [](Sink& s) {
         write_free_form(s, {-179.875f, 89.875f, 1});
       },
       "  -179.8750       89.87500               1\r\n"},
      {"seven integers",
       [](Sink& s) {
         write_free_form(s, {1, 2, 3, 4, 5, 6, 7});
       },
       "           1           2           3           4           5           6\r\n"
       "           7\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(written(c.write), c.expected);
  }
}

TEST_F(FreeFormRecords, RecordLengthsAtTheEdges) {
  // A 41-character text keeps its trailing blanks.
  const std::string padded = "Grid written" + blanks(29);
  ASSERT_EQ(padded.size(), 41u);
  EXPECT_EQ(written({padded}), " Grid written" + blanks(29) + "\r\n");

  const std::string hashes = "##########################";
  ASSERT_EQ(hashes.size(), 26u);
  // No blank between a text and a number: the field brings its own.
  EXPECT_EQ(written({hashes, 1.5f}), " ##########################   1.500000    \r\n");
  EXPECT_EQ(written({hashes, 3}), " ##########################           3\r\n");
  // After a number a text gets one separating blank; texts after texts are joined.
  EXPECT_EQ(written({5, "a", "b"}), "           5 ab\r\n");
  EXPECT_EQ(written({"ab", 7}), " ab           7\r\n");
}

TEST_F(FreeFormRecords, NumbersThatDoNotFitStartTheNextRecord) {
  EXPECT_EQ(written({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}),
            "   1.000000       2.000000       3.000000       4.000000       5.000000    \r\n"
            "   6.000000    \r\n");
  // Six integers (72 columns) leave no room for a real.
  EXPECT_EQ(written({1, 2, 3, 4, 5, 6, 0.5f}),
            "           1           2           3           4           5           6\r\n"
            "  0.5000000    \r\n");
  // A text of 64 characters and a real fill column 80 exactly; one more character and the
  // real goes to the next record.
  const std::string t64(64, 'x');
  EXPECT_EQ(written({t64, 0.5f}), " " + t64 + "  0.5000000    \r\n");
  const std::string t65(65, 'x');
  EXPECT_EQ(written({t65, 0.5f}), " " + t65 + "\r\n  0.5000000    \r\n");
}

TEST_F(FreeFormRecords, TextsThatDoNotFitStartTheNextRecord) {
  const std::vector<std::int32_t> six = {1, 2, 3, 4, 5, 6};
  const std::string six_fields = "           1           2           3           4           5           6";
  auto after_six = [&](const std::string& text) {
    return written([&](Sink& s) {
      FreeFormRecord r(s);
      for (std::int32_t v : six) r.integer(v);
      r.text(text);
      r.end();
    });
  };
  // 72 + separator + 7 = 80 fits; with 8 characters the text moves to a fresh record.
  EXPECT_EQ(after_six("abcdefg"), six_fields + " abcdefg\r\n");
  EXPECT_EQ(after_six("abcdefgh"), six_fields + "\r\n abcdefgh\r\n");

  // On a fresh record a text of 79 characters fills it; one of 80 runs on to the next.
  const std::string t79(79, 'y');
  EXPECT_EQ(written({t79}), " " + t79 + "\r\n");
  EXPECT_EQ(written({t79 + "z"}), " " + t79 + "\r\n z\r\n");
}

TEST_F(FreeFormRecords, LongNameAfterOpenedRunsOverSeveralRecords) {
  std::string name;
  for (int i = 0; i < 256; ++i) name += static_cast<char>('a' + i % 26);
  const std::string got = written({"Opened ", name});
  EXPECT_EQ(got,
            " Opened \r\n"
            " " +
                name.substr(0, 79) +
                "\r\n"
                " " +
                name.substr(79, 79) +
                "\r\n"
                " " +
                name.substr(158, 79) +
                "\r\n"
                " " +
                name.substr(237) + "\r\n");
}

TEST_F(FreeFormRecords, EachWriteEndsItsOwnRecords) {
  const std::string got = written([](Sink& s) {
    write_free_form(s, {"first"});
    FreeFormRecord r(s);
    r.integer(2).real(-0.0f).text("x");
    r.end();
  });
  EXPECT_EQ(got, " first\r\n           2  0.0000000E+00 x\r\n");
}

}  // namespace
}  // namespace quillmere::output
