// The run's start, as a shell starts it: closed standard descriptors, a console whose reader has
// gone, an input that is not a regular file, a cell size of 0. Each either runs as usual or
// stops, exit 1, with the reason on standard error, leaving what was in the folder as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "run/process_start.h"
#include "support/program_run.h"
#include "support/run_fixtures.h"

namespace quillmere::testing {
namespace {

namespace fs = std::filesystem;

// A folder ready for a run of glb_2017_pcp.grb with the stand-in decoder, which prints no
// inventory (the run warns of that) and hands over one frame.
void prepare(const WorkFolder& folder, const std::string& decoder = kStandInDecoder) {
  folder.write("quillmere.cfg", test_configuration());
  folder.write("glb_2017_pcp.grb", "");
  folder.write("wgrib", decoder);
  fs::permissions(folder.file("wgrib"), fs::perms::owner_all);
  folder.write("dump.txt", kDumpFrame);
}

// The frame file of kDumpFrame: the header, then rows 4 5 6 and 1 2 3 ("NW").
std::string one_frame_file() {
  return with_crlf(read_file(std::string(FIXTURES_DIR) + "/header_pcp.r2c") +
                   ":frame    1    1     \"2017/01/01  01:00\"\n   4.000   5.000   6.000\n   1.000   2.000   3.000\n"
                   ":EndFrame\n");
}

// What the folder holds: each regular file's content, a link's target, another file's type.
// Nothing but a regular file is opened (a FIFO would wait).
std::map<std::string, std::string> folder_state(const WorkFolder& folder) {
  std::map<std::string, std::string> state;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      state[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      state[name] = read_file(entry.path().string());
    } else {
      state[name] = "type " + std::to_string(static_cast<int>(status.type()));
    }
  }
  return state;
}

// What an earlier, complete run left in the folder.
void write_earlier_outputs(const WorkFolder& folder) {
  for (const char* name :
       {"glb_2017_pcp.r2c", "2017_sum_pcp.r2c", "glb_nodes.xyz", "fort.888", "fort.777", "temp.txt"}) {
    folder.write(name, std::string("good output of an earlier run: ") + name);
  }
}

// `command` run by bash in `folder`, quillmere being "$Q".
ProgramResult shell(const WorkFolder& folder, const std::string& command, int timeout_seconds = 60) {
  RunOptions options;
  options.environment = {{"Q", QUILLMERE_BINARY}};
  options.timeout_seconds = timeout_seconds;
  return run_in(folder.path(), "/bin/bash", {"-c", command}, options);
}

// Whether SIGPIPE is ignored in a "SigIgn:\t<hex mask>" line of /proc/PID/status.
bool ignores_sigpipe(const std::string& status_line) {
  const std::size_t tab = status_line.find('\t');
  EXPECT_EQ(status_line.substr(0, tab), "SigIgn:") << status_line;
  const unsigned long long mask = std::stoull(status_line.substr(tab + 1), nullptr, 16);
  return ((mask >> (SIGPIPE - 1)) & 1U) != 0;
}

// A warning on a closed standard error must not land in a file the run opened later (with 0
// and 2 closed, the folder lock would take descriptor 0, and the frame file descriptor 2), nor
// the decoder's messages in a file it opens.
TEST(StandardDescriptors, ClosedStandardErrorOrInputLeavesTheOutputsClean) {
  struct Case {
    const char* redirections;
    bool warning_shown;
  };
  const Case cases[] = {{"", true}, {"2>&-", false}, {"<&- 2>&-", false}, {"<&-", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirections);
    WorkFolder folder;
    // The decoder says which of its standard descriptors are open: one that is closed, it
    // would give to the first file it opens, as quillmere would.
    prepare(folder, std::string("#!/bin/sh\nfor fd in 0 1 2; do [ -e /proc/$$/fd/$fd ] && echo open || echo closed; "
                                "done > decoder-descriptors.txt\n") +
                        "cp dump.txt \"$6\"\n");
    const ProgramResult r = shell(folder, std::string("exec \"$Q\" glb_2017_pcp.grb ") + c.redirections);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(folder.read("decoder-descriptors.txt"), "open\nopen\nopen\n");
    EXPECT_NE(r.out.find("\nNormal ending\n"), std::string::npos) << r.out;
    const std::string warning = "quillmere: warning: the decoder printed no inventory";
    EXPECT_EQ(r.err.find(warning) != std::string::npos, c.warning_shown) << r.err;
    EXPECT_EQ(folder.read("glb_2017_pcp.r2c"), one_frame_file());
    for (const auto& [name, content] : folder_state(folder)) {
      EXPECT_EQ(content.find("quillmere:"), std::string::npos) << name << ":\n" << content;
    }
  }
}

// Without a console the run does not start: nothing is read, run or written.
TEST(StandardDescriptors, ClosedStandardOutputStopsBeforeAnythingIsTouched) {
  const std::string message =
      "quillmere: standard output: closed when the run started, so the run's console lines and the decoder's "
      "inventory would be lost: send them to a file (or to /dev/null); nothing was written\n";
  const std::pair<const char*, std::string> cases[] = {
      {">&-", message}, {"<&- >&-", message}, {">&- 2>&-", ""}, {"<&- >&- 2>&-", ""}};
  for (const auto& [redirections, err] : cases) {
    SCOPED_TRACE(redirections);
    WorkFolder folder;
    prepare(folder);
    write_earlier_outputs(folder);
    const std::map<std::string, std::string> before = folder_state(folder);
    const ProgramResult r = shell(folder, std::string("exec \"$Q\" glb_2017_pcp.grb ") + redirections);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(folder_state(folder), before) << "the decoder ran or an output was touched";
  }
}

// A console read by `head -1`: once head has gone, the next console write fails, and the run
// stops saying so, instead of dying of SIGPIPE without a word. The decoder's inventory (a
// megabyte) is more than the pipe holds, so the run writes after head has gone.
TEST(BrokenPipe, ConsoleWhoseReaderHasGoneIsAWriteFailure) {
  WorkFolder folder;
  prepare(folder,
          "#!/bin/sh\nyes '1:0:d=17010100:tp:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=0:P2=6:TimeU=1:surface:accum "
          "0-6:NAve=0' | head -n 15000\n");
  const ProgramResult r = shell(folder, "\"$Q\" glb_2017_pcp.grb | head -1; exit ${PIPESTATUS[0]}");
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 1) << "141 is a death by SIGPIPE";
  EXPECT_EQ(r.out, " ***************************\n");
  EXPECT_NE(r.err.find("quillmere: standard output: write failed: Broken pipe"), std::string::npos) << r.err;
  for (const auto& [name, content] : folder_state(folder)) {
    EXPECT_EQ(content.find(":frame"), std::string::npos) << name << ": a frame was written after the failure";
  }
}

// The reader goes while the decoder runs, after the inventory: what the run prints after it,
// down to "Normal ending", is lost, and the run says so.
TEST(BrokenPipe, ReaderGoneBeforeTheLastLinesIsAWriteFailure) {
  WorkFolder folder;
  // The decoder waits until the reader, having read its line, has closed the pipe and gone.
  prepare(folder,
          "#!/bin/sh\necho last line read\nwhile [ ! -e reader-gone ]; do sleep 0.01; done\ncp dump.txt \"$6\"\n");
  const ProgramResult r =
      shell(folder,
            "\"$Q\" glb_2017_pcp.grb | { sed -n '/^last line read$/q'; exec 0<&-; touch reader-gone; }; "
            "exit ${PIPESTATUS[0]}");
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("quillmere: standard output: write failed: Broken pipe"), std::string::npos) << r.err;
}

// quillmere ignores SIGPIPE; the decoder it starts must not inherit that.
TEST(BrokenPipe, DecoderStartsWithTheDefaultDisposition) {
  WorkFolder folder;
  prepare(folder,
          "#!/bin/sh\ngrep SigIgn /proc/$$/status > decoder-sigign.txt\n"
          "grep SigIgn /proc/$PPID/status > quillmere-sigign.txt\ncp dump.txt \"$6\"\n");
  const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(ignores_sigpipe(folder.read("quillmere-sigign.txt")));
  EXPECT_FALSE(ignores_sigpipe(folder.read("decoder-sigign.txt")));
}

// The bad-year pause runs the console user's line as a shell would: SIGPIPE at its default.
TEST(BrokenPipe, PauseCommandStartsWithTheDefaultDisposition) {
  WorkFolder folder;
  folder.write("quillmere.cfg", test_configuration());
  folder.write("glb_2O17_pcp.grb", "");
  RunOptions options;
  options.input = "grep SigIgn /proc/$$/status > command-sigign.txt\n\n";
  options.terminal_input = true;
  options.timeout_seconds = 20;
  const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2O17_pcp.grb"}, options);
  EXPECT_EQ(r.exit_code, 1);
  ASSERT_TRUE(folder.exists("command-sigign.txt")) << r.out;
  EXPECT_FALSE(ignores_sigpipe(folder.read("command-sigign.txt")));
}

TEST(BrokenPipe, DefaultDispositionLastsForItsScopeOnly) {
  struct sigaction before {};
  ::sigaction(SIGPIPE, nullptr, &before);
  run::ignore_broken_pipes();
  const auto handler = [] {
    struct sigaction now {};
    ::sigaction(SIGPIPE, nullptr, &now);
    return now.sa_handler;
  };
  {
    const run::DefaultBrokenPipes standard;
    EXPECT_EQ(handler(), SIG_DFL);
  }
  EXPECT_EQ(handler(), SIG_IGN);
  ::sigaction(SIGPIPE, &before, nullptr);
}

// A block device of this machine, through which a link can be made; "" when there is none.
std::string some_block_device() {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/dev", error)) {
    if (entry.is_block_file(error)) return entry.path().string();
  }
  return "";
}

// Opening a FIFO waits for a writer for ever; a device is read without end (wgrib spins on
// /dev/zero). The input is looked at first, and refused, before it is opened.
TEST(InputKind, InputThatIsNotARegularFileIsRefusedAndNothingIsTouched) {
  struct Case {
    std::string what;
    void (*make)(const WorkFolder&, const std::string& target);
    std::string target;
    std::string kind;  // in the message
  };
  const std::string block_device = some_block_device();
  std::vector<Case> cases = {
      {"a FIFO",
       [](const WorkFolder& f, const std::string&) {
         ASSERT_EQ(::mkfifo(f.file("glb_2017_pcp.grb").c_str(), 0644), 0);
       },
       "", "a FIFO (a named pipe)"},
      {"a link to /dev/zero",
       [](const WorkFolder& f, const std::string& target) { fs::create_symlink(target, f.file("glb_2017_pcp.grb")); },
       "/dev/zero", "a character device (/dev/zero)"},
      {"a socket",
       [](const WorkFolder& f, const std::string&) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = f.file("glb_2017_pcp.grb");
         ASSERT_LT(path.size(), sizeof address.sun_path);
         path.copy(address.sun_path, path.size());
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       "", "a socket"},
      {"a link to a folder",
       [](const WorkFolder& f, const std::string& target) { fs::create_symlink(target, f.file("glb_2017_pcp.grb")); },
       "/", "a folder"},
  };
  if (block_device.empty()) {
    std::printf("no block device in /dev: the input is not tried as one\n");
  } else {
    cases.push_back(
        {"a link to a block device",
         [](const WorkFolder& f, const std::string& target) { fs::create_symlink(target, f.file("glb_2017_pcp.grb")); },
         block_device, "a block device (" + fs::canonical(block_device).string() + ")"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkFolder folder;
    folder.write("quillmere.cfg", test_configuration());
    folder.write("wgrib", kStandInDecoder);
    fs::permissions(folder.file("wgrib"), fs::perms::owner_all);
    write_earlier_outputs(folder);
    c.make(folder, c.target);
    const std::map<std::string, std::string> before = folder_state(folder);
    RunOptions options;
    options.timeout_seconds = 10;  // a run that waits on the FIFO is killed
    const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"}, options);
    EXPECT_EQ(r.signal, 0) << "killed: the run waited";
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "quillmere: glb_2017_pcp.grb: the input is " + c.kind + ", not a GRIB file; nothing was written\n");
    EXPECT_EQ(folder_state(folder), before);
  }
}

// A cell size of 0 puts every node at one place; r2c-look then refuses the file. The reader
// takes no infinity or NaN: those forms are syntax errors already.
TEST(Configuration, CellSizeOfZeroOrNotFiniteStopsTheRunBeforeAnythingIsWritten) {
  struct Case {
    std::string written;       // the record as written
    std::string message;       // after "configuration record K (xDelta|yDelta)"
    std::string warning = {};  // before it, after "xDelta|yDelta"; empty: none
  };
  const std::string cell = ": the cell size must be a finite, non-zero number of degrees";
  const Case cases[] = {
      {"0", " is 0" + cell},
      {"-0.0", " is -0" + cell},
      {"0.000e+05 degrees", " is 0" + cell},
      {"1e-50", " is 0" + cell},     // too small for a float
      {", a null", " is 0" + cell},  // the value is left as it was
      {"/", " is 0" + cell},         // the read ends: likewise
      {"0,250  degrees", " is 0" + cell, " read as 0; ',250' after it is ignored: write 0.250"},
      {"inf", ": 'inf' is not a number"},
      {"-Infinity", ": '-Infinity' is not a number"},
      {"nan", ": 'nan' is not a number"},
      {"1e39", ": '1e39' is not a number"},  // too large for a float
  };
  const std::string good[] = {"-100.0", "40.0", "3", "2", "0.5", "0.25", "'LAT LONG'", "WGS84", "6", "1.0", "NW", "dK"};
  for (const int k : {5, 6}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("record " + std::to_string(k) + ": " + c.written);
      std::string cfg;
      for (int i = 1; i <= 12; ++i) cfg += (i == k ? c.written : good[i - 1]) + "\n";
      WorkFolder folder;
      folder.write("quillmere.cfg", cfg);
      folder.write("glb_2017_pcp.grb", "");
      const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
      EXPECT_EQ(r.exit_code, 1);
      const bool syntax = c.message.find("not a number") != std::string::npos;
      const std::string name = k == 5 ? "xDelta" : "yDelta";
      const std::string at = "quillmere.cfg, record " + std::to_string(k) + ": ";
      EXPECT_EQ(r.err, (c.warning.empty() ? "" : "quillmere: warning: " + at + name + c.warning + "\n") +
                           "quillmere: " + at + (syntax ? "syntax error reading " : "") + "configuration record " +
                           std::to_string(k) + " (" + name + ")" + c.message + "\n");
      EXPECT_EQ(r.out.find("##########################"), std::string::npos) << "read on after record " << k;
      EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2) << "nothing written";
    }
  }
}

}  // namespace
}  // namespace quillmere::testing
